#pragma once

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/Image.h"
#include "kiv/zarw/geom/Rect.h"

#include <map>
#include <set>
#include <string>

namespace kiv::zarn {

class Bitmap;
class GraphicContextInterface;

// Turns a resource name and the settings asked for into a shared image,
// loading, transforming and uploading it once per engine. Used on the video
// thread only.
class ImageManager : public kiv::util::SingletonBase<ImageManager> {
public:
  using ImageProcessor = void (*)(Bitmap &bitmap);

  struct Key {
    DirectXEngine *_eng_ptr = nullptr;
    std::string _path;
    ImageProcessor _processor = nullptr;
    SprungMode _sprung_mode_x = SprungMode_DISTEND;
    SprungMode _sprung_mode_y = SprungMode_DISTEND;
    FilterMode _filter_mode = FilterMode_LINEAR;
    bool _sprung_flag = false;
    kiv::zarw::Rect _sprung_rect;
    bool _fit_flag = false;
    kiv::zarw::Size _fit_size;

    bool operator<(const Key &other) const;
  };

  // Owns one of the two; deleting it releases the image and reports
  // references still held elsewhere.
  class ImageContainer {
  public:
    ImageContainer() = default;
    ImageContainer(const ImageContainer &) = delete;
    ImageContainer &operator=(const ImageContainer &) = delete;
    virtual ~ImageContainer();

    Image *_image_ptr = nullptr;
    SprungImage *_sprung_image_ptr = nullptr;
  };

  static const Image _empty_image;
  static const SprungImage _empty_sprung_image;

  Image get_image(GraphicContextInterface &context, const std::string &path, ImageProcessor processor,
                  SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode);
  Image get_image_fit(GraphicContextInterface &context, const std::string &path, const kiv::zarw::Size &size,
                      ImageProcessor processor, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
                      FilterMode filter_mode);
  SprungImage get_sprung_image(GraphicContextInterface &context, const std::string &path,
                               const kiv::zarw::Rect &center, ImageProcessor processor, SprungMode sprung_mode_x,
                               SprungMode sprung_mode_y, FilterMode filter_mode);
  // Drops the entries of that engine's images.
  void release(DirectXEngine &engine);
  void release_all();
  size_t size() const { return _key_image_container_ptr_map.size(); }

  static void image_processor_to_gray(Bitmap &bitmap);

  // Only the table goes: release_all has run before (the video thread's end).
  ~ImageManager() override;

private:
  friend class kiv::util::SingletonBase<ImageManager>;
  ImageManager() = default;

  ImageContainer *get(GraphicContextInterface &context, const Key &key);

  std::map<Key, ImageContainer *> _key_image_container_ptr_map;
  // Debug names: the paths asked for, kept for the process.
  std::set<std::string> _name_set;
};

} // namespace kiv::zarn
