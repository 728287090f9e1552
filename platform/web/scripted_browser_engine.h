// What every engine that runs real page script shares, whatever the engine:
// the script of the engine's own world that reports the document, the
// document model built from its reports, and the script bridge's page side
// and protocol. A backend supplies only the hooks named *Impl and the
// plumbing that carries scripts in and messages out.
//
// The bridge: page script reaches the program's objects through one
// synchronous call into the program, which the backend carries from the
// frame that made it. Only the main frame of a page the access policy
// admits is answered: it can list the names bound in its document and call
// their methods, and the engine's own object "" has "close" for
// window.close().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/web/browser_engine.h"
#include "platform/web/reported_document.h"

class CScriptedBrowserEngine : public IBrowserEngine, private IEngineWorld {
 public:
  void SetScriptAccessPolicy(const ScriptAccessPolicy& policy) final;
  std::shared_ptr<IBrowserDocument> Document() final { return m_document; }

 protected:
  CScriptedBrowserEngine() = default;

  // The engine world's script, for every top document before any page
  // script runs; `post` is a script function that hands one text to
  // ReceiveEngineReport.
  static std::string EngineWorldScript(std::string_view post);
  // A committed top document replaces the old one, which goes dead.
  void BeginDocument();
  void EndDocument();
  // A report of the engine world's script; one of a document that is no
  // longer the current one is dropped.
  void ReceiveEngineReport(std::string_view text);
  // One bridge call ([object, method, arguments] as JSON) from a frame
  // showing frameUrl, as the engine itself knows the frame: the JSON reply,
  // "null" when it is not to be answered. Only a main frame showing a page
  // the policy admits is answered.
  std::string AnswerBridgeCall(bool mainFrame, std::u16string_view frameUrl, std::string_view call);
  // Whether the policy admits a page at url.
  bool AdmitsPage(std::u16string_view url) const { return m_policy.Allows(url); }

  IBrowserEngineHost* m_host = nullptr;

 private:
  // Runs script in the engine's own world of the top document.
  virtual void RunInEngineWorldImpl(const std::string& script) = 0;
  // The URL of the top document shown now.
  virtual std::u16string CurrentUrlImpl() const = 0;
  // The policy changed: the page scripts for new documents must follow it.
  virtual void ScriptAccessPolicyChangedImpl() = 0;

  void RunInEngineWorld(const std::string& script) final { RunInEngineWorldImpl(script); }

  ScriptAccessPolicy m_policy;
  std::shared_ptr<CReportedDocument> m_document;
};
