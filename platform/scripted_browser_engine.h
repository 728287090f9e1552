// What every engine that runs real page script shares, whatever the engine:
// the script of the engine's own world that reports the document, the
// document model built from its reports, and the script bridge's page side
// and protocol. A backend supplies only the hooks named *Impl and the
// plumbing that carries scripts in and messages out.
//
// The bridge: page script reaches the program's objects through one
// synchronous call into the program (a prompt whose message is the bridge
// channel with this engine's secret). A script put into the top document of
// pages the access policy admits asks for the names bound in the document
// and defines them (unless the page has its own by then); each method call
// goes the same way and returns the result or throws the error in the page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/browser_engine.h"
#include "platform/reported_document.h"

class CScriptedBrowserEngine : public IBrowserEngine, private IEngineWorld {
 public:
  void SetScriptAccessPolicy(const ScriptAccessPolicy& policy) final;
  std::shared_ptr<IBrowserDocument> GetDocument() final { return document_; }

 protected:
  CScriptedBrowserEngine();

  // The engine world's script, for every top document before any page
  // script runs; `post` is a script function that hands one text to
  // ReceiveEngineReport.
  static std::string EngineWorldScript(std::string_view post);
  // The bridge's page side, for every top document before any page script
  // runs. `pageOverrides` is script run inside it once the page is
  // admitted, where `call(object, method, args)` and `define` are in reach.
  std::string PageBridgeScript(std::string_view pageOverrides) const;

  // A committed top document replaces the old one, which goes dead.
  void BeginDocument();
  void EndDocument();
  // A report of the engine world's script; one of a document that is no
  // longer the current one is dropped.
  void ReceiveEngineReport(std::string_view text);
  // A prompt of page script: false when it is none of the bridge's. A
  // bridge prompt without this engine's secret leaves *reply empty, and the
  // page gets nothing, not even a dialog.
  bool AnswerBridgePrompt(std::string_view message, const char* payload, std::string* reply);

  IBrowserSite* site_ = nullptr;
  IBrowserEvents* events_ = nullptr;

 private:
  // Runs script in the engine's own world of the top document.
  virtual void RunInEngineWorldImpl(const std::string& script) = 0;
  // The URL of the top document shown now.
  virtual std::u16string CurrentUrlImpl() const = 0;
  // The policy changed: the page scripts for new documents must follow it.
  virtual void ScriptAccessPolicyChangedImpl() = 0;

  void RunInEngineWorld(const std::string& script) final { RunInEngineWorldImpl(script); }
  std::string BridgeCall(const char* payload);

  ScriptAccessPolicy policy_;
  std::string secret_;
  std::shared_ptr<CReportedDocument> document_;
};
