// The program's objects as page script sees them: a table of named methods
// with typed parameters and a typed result, called by name. The browser
// engines reach these objects only through the script bridge, which turns
// the page's arguments into the declared types first (see
// platform/web/script_bridge.h).
//
//   class CQVEBrowserApp : public CWinApp, public IScriptDispatch {
//     ...
//     const ScriptDispatchMap& GetDispatchMap() override { return m_dispatch; }
//     ScriptDispatchMap m_dispatch;   // filled in the constructor:
//   };
//   m_dispatch.Add(u"openGameWnd", this, &CQVEBrowserApp::openGameWnd);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

enum class ScriptType { Void, Bool, Int32, UInt32, String };

// A value of one of the types above; monostate stands for Void.
using ScriptValue = std::variant<std::monostate, bool, std::int32_t, std::uint32_t, std::u16string>;

template <typename T>
struct ScriptTypeOf;
template <>
struct ScriptTypeOf<void> {
  static constexpr ScriptType kType = ScriptType::Void;
};
template <>
struct ScriptTypeOf<bool> {
  static constexpr ScriptType kType = ScriptType::Bool;
  using Stored = bool;
};
template <>
struct ScriptTypeOf<std::int32_t> {
  static constexpr ScriptType kType = ScriptType::Int32;
  using Stored = std::int32_t;
};
template <>
struct ScriptTypeOf<std::uint32_t> {
  static constexpr ScriptType kType = ScriptType::UInt32;
  using Stored = std::uint32_t;
};
template <>
struct ScriptTypeOf<std::u16string> {
  static constexpr ScriptType kType = ScriptType::String;
  using Stored = std::u16string;
};
template <>
struct ScriptTypeOf<std::u16string_view> {
  static constexpr ScriptType kType = ScriptType::String;
  using Stored = std::u16string;
};

struct ScriptMethod {
  std::u16string name;
  std::vector<ScriptType> parameters;
  ScriptType result = ScriptType::Void;
  // Called with exactly one argument per parameter, each of its declared
  // type; answers a value of the result type.
  std::function<ScriptValue(const std::vector<ScriptValue>&)> invoke;
  // The method takes whatever the page passes, as automation's optional
  // untyped parameters do, and is called with none of it.
  bool anyArguments = false;
};

class ScriptDispatchMap {
 public:
  // A member function of object under name; its parameter and result
  // types must be among bool, std::int32_t, std::uint32_t and strings.
  template <typename T, typename R, typename... A>
  void Add(std::u16string name, T* object, R (T::*method)(A...)) {
    ScriptMethod entry;
    entry.name = std::move(name);
    entry.parameters = {ScriptTypeOf<std::decay_t<A>>::kType...};
    entry.result = ScriptTypeOf<R>::kType;
    entry.invoke = [object, method](const std::vector<ScriptValue>& args) {
      return Call(object, method, args, std::index_sequence_for<A...>{});
    };
    m_methods.push_back(std::move(entry));
  }

  // A method that takes any arguments, reads none of them and always
  // answers result: a service the object cannot give.
  void AddConstant(std::u16string name, ScriptValue result);

  // The method of that name (exact case), or null.
  const ScriptMethod* Find(std::u16string_view name) const;
  const std::vector<ScriptMethod>& Methods() const { return m_methods; }

 private:
  template <typename T, typename R, typename... A, std::size_t... I>
  static ScriptValue Call(T* object, R (T::*method)(A...), const std::vector<ScriptValue>& args,
                          std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (object->*method)(std::get<typename ScriptTypeOf<std::decay_t<A>>::Stored>(args[I])...);
      return std::monostate{};
    } else {
      return ScriptValue(
          (object->*method)(std::get<typename ScriptTypeOf<std::decay_t<A>>::Stored>(args[I])...));
    }
  }

  std::vector<ScriptMethod> m_methods;
};

// An object page script can hold under a global name.
class IScriptDispatch {
 public:
  virtual const ScriptDispatchMap& GetDispatchMap() = 0;

 protected:
  ~IScriptDispatch() = default;
};
