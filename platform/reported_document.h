// The document model of an engine whose page reports itself: a script of
// the engine's own world sends, at every readyState, the document's mode,
// its object elements' class ids and its reachable frames, and this model
// keeps what it last sent. Requests back to the page (focus, an object's
// visibility) go as script into that same world.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser_engine.h"

// Where a document's requests run: the engine's own script world of the top
// document.
class IEngineWorld {
 public:
  virtual void RunInEngineWorld(const std::string& script) = 0;

 protected:
  ~IEngineWorld() = default;
};

// A document, or a frame's document inside it, as the engine's script last
// reported it. Frame documents share the top document's liveness.
class CReportedDocument : public IBrowserDocument, public std::enable_shared_from_this<CReportedDocument> {
 public:
  CReportedDocument(IEngineWorld* world, std::vector<int> path, std::shared_ptr<bool> live)
      : world_(world), path_(std::move(path)), live_(std::move(live)) {}

  std::u16string GetReadyState() override { return readyState_; }
  HRESULT Focus() override;
  bool GetDocumentMode(double* mode) override {
    if (!hasMode_) return false;
    *mode = mode_;
    return true;
  }
  std::vector<std::shared_ptr<IBrowserFrame>> GetEmbeddedBrowsers() override { return frames_; }
  std::vector<std::shared_ptr<IBrowserElement>> GetElementsByTagName(const std::u16string& tagName) override;
  bool HasScriptName(const std::u16string& name) override { return names_.count(name) != 0; }
  bool PutScriptObject(const std::u16string& name, IScriptDispatch* object) override {
    if (!*live_ || !object) return false;
    names_[name] = object;
    return true;
  }
  void Advise(IBrowserDocumentEvents* sink) override { sink_ = sink; }

  // A report's "doc" member: {mode, objects: [classid...], frames: [doc|null...]}.
  void Update(const JsonValue& snapshot);
  void ReadyStateChanged(const std::u16string& state) {
    readyState_ = state;
    if (*live_ && sink_) sink_->OnDocumentReadyStateChange();
  }
  // The page has gone: every later call fails quietly.
  void Detach() {
    *live_ = false;
    sink_ = nullptr;
  }
  void SetObjectVisibility(int index, const std::u16string& value);
  IScriptDispatch* ProgramObject(const std::u16string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
  }
  const std::map<std::u16string, IScriptDispatch*>& Names() const { return names_; }

 private:
  IEngineWorld* world_;
  std::vector<int> path_;
  std::shared_ptr<bool> live_;
  std::u16string readyState_ = u"loading";
  bool hasMode_ = false;
  double mode_ = 0;
  std::vector<std::u16string> objects_;
  std::vector<std::shared_ptr<IBrowserFrame>> frames_;
  std::map<std::u16string, IScriptDispatch*> names_;
  IBrowserDocumentEvents* sink_ = nullptr;
};

// A frame's browser: the document it holds, or none yet.
class CReportedFrame : public IBrowserFrame {
 public:
  explicit CReportedFrame(std::shared_ptr<IBrowserDocument> document) : document_(std::move(document)) {}
  std::shared_ptr<IBrowserDocument> GetDocument() override { return document_; }

 private:
  std::shared_ptr<IBrowserDocument> document_;
};

// An object element of a reported document, by its index among them.
class CReportedElement : public IBrowserElement {
 public:
  CReportedElement(std::weak_ptr<CReportedDocument> document, int index, std::u16string classId)
      : document_(std::move(document)), index_(index), classId_(std::move(classId)) {}
  bool GetObjectClassId(std::u16string* classId) override {
    *classId = classId_;
    return true;
  }
  bool SetStyleVisibility(const std::u16string& value) override {
    auto document = document_.lock();
    if (!document) return false;
    document->SetObjectVisibility(index_, value);
    return true;
  }

 private:
  std::weak_ptr<CReportedDocument> document_;
  int index_;
  std::u16string classId_;
};
