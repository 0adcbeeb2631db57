// A nil-checked shared reference: using a missing object raises NilObjectException instead of
// crashing, as the framework's object references do.
#pragma once

#include "framework/Exceptions.h"

#include <memory>

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : mPtr(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : mPtr(other.shared()) {}

  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  T& get() const {
    if (!mPtr) throw NilObjectException();
    return *mPtr;
  }
  explicit operator bool() const { return static_cast<bool>(mPtr); }
  bool IsNil() const { return !mPtr; }
  const std::shared_ptr<T>& shared() const { return mPtr; }
  operator std::shared_ptr<T>() const { return mPtr; }
  bool operator==(const Ref& o) const { return mPtr == o.mPtr; }

private:
  std::shared_ptr<T> mPtr;
};
