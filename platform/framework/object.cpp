#include "platform/framework/object.h"

#include <map>
#include <string>

#include "platform/base/text.h"

namespace {

std::map<std::string, const CRuntimeClass*, std::less<>>& Registry() {
  static std::map<std::string, const CRuntimeClass*, std::less<>> classes;
  return classes;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view className) {
  auto& classes = Registry();
  auto it = classes.find(className);
  return it == classes.end() ? nullptr : it->second;
}

const CRuntimeClass* CRuntimeClass::FromName(std::u16string_view className) {
  return FromName(std::string_view(Utf16ToUtf8(className)));
}

CObject* CRuntimeClass::CreateObject(std::u16string_view className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

bool RegisterRuntimeClass(const CRuntimeClass* runtimeClass) {
  Registry()[runtimeClass->m_lpszClassName] = runtimeClass;
  return true;
}
