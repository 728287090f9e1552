/*
 * Keeps a tree of documents rebuilt from JSON reports, and turns requests on it into script for
 * the page. Update refills the object and frame lists, recursing into frames; the path gathered on
 * the way down later tells SetObjectVisibility which frame to address. Both requests do nothing
 * once the shared live flag is false.
 */
#include "platform/reported_document.h"

HRESULT CReportedDocument::Focus() {
  if (!*live_) return E_FAIL;
  world_->RunInEngineWorld("window.focus();");
  return S_OK;
}

std::vector<std::shared_ptr<IBrowserElement>> CReportedDocument::GetElementsByTagName(const std::u16string& tagName) {
  std::vector<std::shared_ptr<IBrowserElement>> elements;
  if (tagName != u"object") return elements;
  for (size_t i = 0; i < objects_.size(); ++i) {
    // The element holds only a weak reference, so keeping it does not keep the document alive.
    elements.push_back(std::make_shared<CReportedElement>(weak_from_this(), static_cast<int>(i), objects_[i]));
  }
  return elements;
}

void CReportedDocument::Update(const JsonValue& snapshot) {
  if (const JsonValue* mode = snapshot.Member(u"mode")) {
    hasMode_ = mode->kind == JsonValue::Kind::Number;
    mode_ = mode->number;
  }
  objects_.clear();
  if (const JsonValue* objects = snapshot.Member(u"objects")) {
    for (const JsonValue& classId : objects->items) objects_.push_back(classId.string);
  }
  frames_.clear();
  if (const JsonValue* frames = snapshot.Member(u"frames")) {
    for (size_t i = 0; i < frames->items.size(); ++i) {
      if (frames->items[i].kind != JsonValue::Kind::Object) continue;  // another origin: out of reach
      // Skipped frames still count in i, so paths match the page's own frame numbers: frame 2
      // inside path {0} becomes {0,2}.
      std::vector<int> path = path_;
      path.push_back(static_cast<int>(i));
      auto child = std::make_shared<CReportedDocument>(world_, std::move(path), live_);
      child->Update(frames->items[i]);
      child->readyState_ = readyState_;
      frames_.push_back(std::make_shared<CReportedFrame>(child));
    }
  }
}

void CReportedDocument::SetObjectVisibility(int index, const std::u16string& value) {
  if (!*live_) return;
  std::string path = "[";
  // {0,2} gives "[0,2]"; the top document gives "[]".
  for (size_t i = 0; i < path_.size(); ++i) path += (i ? "," : "") + std::to_string(path_[i]);
  path += "]";
  world_->RunInEngineWorld("window.qveEngine && window.qveEngine.setVisibility(" + path + "," +
                           std::to_string(index) + "," + JsonQuote(value) + ");");
}
