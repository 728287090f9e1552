/*
 * Adds fixed-answer entries to the method table and searches it in insertion order, so the first
 * of two equal names wins.
 */
#include "platform/web/script_dispatch.h"

#include <utility>

void ScriptDispatchMap::AddConstant(std::u16string name, ScriptValue result) {
  ScriptMethod entry;
  entry.name = std::move(name);
  // The value's alternatives come in ScriptType's order.
  entry.result = static_cast<ScriptType>(result.index());
  entry.invoke = [result](const std::vector<ScriptValue>&) { return result; };
  entry.anyArguments = true;
  m_methods.push_back(std::move(entry));
}

const ScriptMethod* ScriptDispatchMap::Find(std::u16string_view name) const {
  for (const ScriptMethod& method : m_methods) {
    // Points into m_methods, so adding another method may invalidate it.
    if (method.name == name) return &method;
  }
  return nullptr;
}
