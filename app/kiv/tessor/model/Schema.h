#pragma once

namespace kiv::tessor::model {

// Declares the basic member types and the whole project schema (classes and
// enumerations, in the fixed order every peer uses) with the registries, and
// runs their final checks. Class ids travel in transactions, so every process
// holding a replica calls it before any document exists. Later calls do
// nothing: the enumeration registry would append a second time.
void declare();

} // namespace kiv::tessor::model
