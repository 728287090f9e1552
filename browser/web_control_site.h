// The control site of a browser host: the browser's questions to its
// container go to the host's virtual operations of the same names, so a
// derived host changes the answers by overriding them. Two questions the
// site answers itself: the service query (the site is the page's window
// services) and the command target (no script-error dialogs).
#pragma once

#include "browser/browser_control.h"

template <class T>
class CWebControlSite : public IBrowserSite, public IHTMLOMWindowServices {
 public:
  explicit CWebControlSite(T* host) : m_pHost(host) {}
  CWebControlSite(const CWebControlSite&) = delete;
  CWebControlSite& operator=(const CWebControlSite&) = delete;
  virtual ~CWebControlSite() = default;

  HRESULT ShowContextMenu(DWORD menuId, const POINT& screenPoint) override {
    return m_pHost->ShowContextMenu(menuId, screenPoint);
  }
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override { return m_pHost->GetHostInfo(info); }
  HRESULT TranslateAccelerator(const MSG* msg) override { return m_pHost->TranslateAccelerator(msg); }
  HRESULT GetDropTarget() override { return m_pHost->GetDropTarget(); }
  HRESULT ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                      DWORD type, LRESULT* result) override {
    return m_pHost->ShowMessage(owner, text, caption, type, result);
  }

  HRESULT moveTo(LONG x, LONG y) override { return m_pHost->moveTo(x, y); }
  HRESULT moveBy(LONG x, LONG y) override { return m_pHost->moveBy(x, y); }
  HRESULT resizeTo(LONG x, LONG y) override { return m_pHost->resizeTo(x, y); }
  HRESULT resizeBy(LONG x, LONG y) override { return m_pHost->resizeBy(x, y); }

  HRESULT QueryService(const GUID& service, const GUID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (service == IID_IHTMLOMWindowServices && iid == IID_IHTMLOMWindowServices) {
      *object = static_cast<IHTMLOMWindowServices*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  // True keeps the page's scripts running, with no dialog.
  HRESULT Exec(const GUID* group, DWORD commandId, DWORD, ScriptValue* out) override {
    if (group && *group == CGID_DocHostCommandHandler && commandId == OLECMDID_SHOWSCRIPTERROR) {
      if (out) *out = true;
      return S_OK;
    }
    return OLECMDERR_E_NOTSUPPORTED;
  }

 private:
  T* m_pHost;
};
