// One holder's share of a reference-counted skin object (a skin element or
// a background): the handle takes a reference when it starts holding the
// object and gives it back when it stops, so no holder pairs AddRef and
// Release by hand. A fresh object has count 0; the first handle makes it 1,
// and the last one to let go deletes it.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class SharedRef {
 public:
  SharedRef() = default;
  SharedRef(std::nullptr_t) {}
  // Takes a reference on `object` (may be null).
  explicit SharedRef(T* object) : m_object(object) {
    if (m_object) m_object->AddRef();
  }
  // Holds `object` by a reference already counted for this holder (a copied
  // element counts its first holder itself).
  static SharedRef Adopt(T* object) {
    SharedRef ref;
    ref.m_object = object;
    return ref;
  }
  SharedRef(const SharedRef& other) : SharedRef(other.m_object) {}
  SharedRef(SharedRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  // The new object is taken before the old one is let go, so assigning a
  // handle of the same object never drops it.
  SharedRef& operator=(SharedRef other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~SharedRef() {
    if (m_object) m_object->Release();
  }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  friend bool operator==(const SharedRef& a, const SharedRef& b) { return a.m_object == b.m_object; }
  friend bool operator!=(const SharedRef& a, const SharedRef& b) { return a.m_object != b.m_object; }

 private:
  T* m_object = nullptr;
};
