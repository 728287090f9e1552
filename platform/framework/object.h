// Run-time class records: every class that declares one can be asked for
// its class, tested with IsKindOf, and (with DECLARE_DYNCREATE) created by
// its class name, which is how skin descriptions create components.
//
//   class CQVEPanel : public CQVEComponent {
//     DECLARE_DYNCREATE(CQVEPanel)
//     ...
//   };
//   IMPLEMENT_DYNCREATE(CQVEPanel, CQVEComponent)     // in the .cpp
//
//   CObject* object = CRuntimeClass::CreateObject(u"CQVEPanel");
//
// A class registers itself when its IMPLEMENT_ line's object file is linked
// in; a static library drops object files nothing refers to, so a library
// whose classes are only ever created by name should refer to their
// RUNTIME_CLASS records from one function it is known to call.
#pragma once

#include <string_view>

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();  // null unless the class is creatable
  const CRuntimeClass* m_pBaseClass;

  // A new object of this class, or null when the class is not creatable.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;

  // The registered class of that name (exact, case-sensitive), or null.
  static const CRuntimeClass* FromName(std::string_view className);
  static const CRuntimeClass* FromName(std::u16string_view className);
  // A new object of the named class, or null when there is no such
  // creatable class.
  static CObject* CreateObject(std::u16string_view className);
};

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  bool IsKindOf(const CRuntimeClass* runtimeClass) const;

 protected:
  CObject() = default;
};

// Enters a record into the table that FromName searches; used by the
// IMPLEMENT_ macros.
bool RegisterRuntimeClass(const CRuntimeClass* runtimeClass);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                    \
 public:                                               \
  static const CRuntimeClass class##class_name;        \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define QVE_IMPLEMENT_RUNTIMECLASS(class_name, base_name, create)                         \
  const CRuntimeClass class_name::class##class_name = {#class_name,                       \
                                                       static_cast<int>(sizeof(class_name)), \
                                                       create, RUNTIME_CLASS(base_name)};  \
  const CRuntimeClass* class_name::GetRuntimeClass() const {                              \
    return RUNTIME_CLASS(class_name);                                                     \
  }                                                                                       \
  static const bool qve_registered_##class_name =                                        \
      RegisterRuntimeClass(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_name) \
  QVE_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name)                           \
  CObject* class_name::CreateObject() { return new class_name; }            \
  QVE_IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)
