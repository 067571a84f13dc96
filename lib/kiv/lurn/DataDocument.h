#pragma once

// The root of the engine's versioned object tree: the handles of the
// sequence, the flow graph, the sample list and the plug-in list, made once
// at construction and never replaced. The document itself is never written;
// its children carry every change, and its commit passes the cascade on to
// them. Accessors give the children's latest versions (writer thread).

#include "kiv/lurn/DocumentInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataDocument : public virtual HandleAttachableInterface,
                     public virtual DocumentInterface,
                     public virtual DocObjectInterface {
public:
  using HandleSPtr = kiv::mem::SharedPtr<ObjectHandle>;

  // hnd is the document's own handle, which the caller attaches it to.
  DataDocument(ObjectHandle &hnd, DataCoreDocInterface &data_core);
  DataDocument(const DataDocument &other);
  DataDocument &operator=(const DataDocument &) = delete;
  ~DataDocument() override = default;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  // The children's handles, for walks that must not read latest versions.
  ObjectHandle &use_seq_handle() const { return *_seq_handle_sptr; }
  ObjectHandle &use_flow_graph_handle() const { return *_flow_graph_handle_sptr; }
  ObjectHandle &use_sample_list_handle() const { return *_sample_list_handle_sptr; }
  ObjectHandle &use_plugin_list_handle() const { return *_plugin_list_handle_sptr; }
  // Shared, for the client objects of the sequence and the flow graph.
  const HandleSPtr &use_seq_handle_sptr() const { return _seq_handle_sptr; }
  const HandleSPtr &use_flow_graph_handle_sptr() const { return _flow_graph_handle_sptr; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // DocumentInterface
  const FlowGraphInterface &do_use_flow_graph() const override;
  FlowGraphInterface &do_use_flow_graph() override;
  const PluginListInterface &do_use_plugin_list() const override;
  PluginListInterface &do_use_plugin_list() override;
  const SequenceInterface &do_use_sequence() const override;
  SequenceInterface &do_use_sequence() override;
  const SampleListInterface &do_use_sample_list() const override;
  SampleListInterface &do_use_sample_list() override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  HandleSPtr _seq_handle_sptr;
  HandleSPtr _flow_graph_handle_sptr;
  HandleSPtr _sample_list_handle_sptr;
  HandleSPtr _plugin_list_handle_sptr;
};

} // namespace kiv::lurn
