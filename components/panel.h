// Components that group others: a panel keeps its children in lists and a
// map by id, lays them out with anchoring and edge docking, hit-tests and
// paints them; a toolbar is a panel whose pushed-type group members form one
// exclusive selection.
#pragma once

#include <deque>
#include <unordered_map>
#include <vector>

#include "components/component.h"

class CQVEPanel : public CQVEComponent {
  DECLARE_DYNCREATE(CQVEPanel)
 public:
  CQVEPanel();
  ~CQVEPanel() override;

  void SetForeImage(CQVEFrameImage* image) override;
  int GetChildCount() const override;
  void AddChild(CQVEComponent* child, BOOL registerChild) override;
  bool KeepsFrameChild(const CQVEComponent* child) const override;
  void RemoveChild(CQVEComponent* child) override;
  void OnChildDockChanged(DWORD newDock, CQVEComponent* child) override;
  CQVEComponent* FindChild(int id) const override;
  CQVEComponent* GetChildAt(int index) const override;
  int GetForeImageCount() const override;
  CQVEFrameImage* GetForeImage(int index) const override;
  void LayoutContent(const RECT& rect, int ox, int oy, int bw, int bh) override;
  CQVEComponent* HitTest(POINT point, BOOL ignoreEnabled, BOOL ignoreVisible) override;
  int DrawForeImage(CDC* dc, DWORD state, const RECT& paint) override;
  int DrawText(CDC* dc, DWORD state, const RECT& paint) override;
  int DrawContent(CDC* dc, DWORD state, const RECT& paint) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  void ReadFrameAttributes(XmlDocument& doc, DWORD& stateWord) override;
  void DescribeAccessible(AccessibleNode& node) const override;
  virtual int PaintChildren(CDC* dc, const RECT& paint);

  int m_backDrawChildren = 0;
  std::vector<CQVEFrameImage*> m_foreImages;
  std::unordered_map<int, CQVEComponent*> m_idMap;
  std::vector<CQVEComponent*> m_children;
  std::deque<CQVEComponent*> m_leftDock;
  std::deque<CQVEComponent*> m_topDock;
  std::deque<CQVEComponent*> m_rightDock;
  std::deque<CQVEComponent*> m_bottomDock;
  RECT m_alignIndent{};
};

class CQVEToolBar : public CQVEPanel {
  DECLARE_DYNCREATE(CQVEToolBar)
 public:
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                 BOOL prePass) override;
  virtual void AddToolButton(CQVEComponent* button);

  CQVEComponent* m_selected = nullptr;

 private:
  LRESULT OnGroupCommand(WPARAM wParam, LPARAM lParam);
};
