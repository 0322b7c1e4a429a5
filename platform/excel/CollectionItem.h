#pragma once
// The Item member of the spreadsheet's collections, by name: an item is asked for by its
// position (from 1) or by its name, as the caller's argument says.

#include "platform/com/Dispatch.h"

namespace excel {

template <class Collection>
com::Variant ItemByIndexOrName(Collection& collection, com::Args args) {
  const com::Variant& index = com::Arg(args, 0, "Index");
  if (index.IsString()) return com::Variant(collection.Item(*index.IfString()));
  return com::Variant(collection.Item(index.ToLong()));
}

}  // namespace excel
