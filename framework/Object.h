// Base of every framework reference type that a Variant can hold (dictionaries, collections,
// memory blocks, folder items, dates, and the program's own objects). Always owned by shared_ptr.
#pragma once

#include <memory>

class Object : public std::enable_shared_from_this<Object> {
public:
  virtual ~Object() = default;
};
