/*
 * Presents the described contents of a window to assistive technology as a tree of ATK objects
 * under the host widget's own accessible object. AttachAccessibleHost ties that object to a
 * window; the tree is built when its children are first asked for, or in an idle callback after
 * AccessibleHostChanged. Each rebuild takes a new description, reuses the objects whose keys
 * reappear so that clients can go on using them, announces the differences and detaches what has
 * gone. Requests to act travel the other way, from a node to its window by key.
 */
#include "platform/gtk/accessible_objects.h"

#include <atk/atk.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "platform/base/text.h"
#include "platform/window/accessibility.h"
#include "platform/window/window.h"

namespace {

// There is no default case, so a compiler that checks switches over enums can point out a role
// added without a mapping. Values outside the enum end as unknown.
AtkRole AtkRoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame: return ATK_ROLE_FRAME;
    case AccessibleRole::Window: return ATK_ROLE_WINDOW;
    case AccessibleRole::Dialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::Alert: return ATK_ROLE_ALERT;
    case AccessibleRole::Panel: return ATK_ROLE_PANEL;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
    case AccessibleRole::CheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    case AccessibleRole::Image: return ATK_ROLE_IMAGE;
    case AccessibleRole::Slider: return ATK_ROLE_SLIDER;
    case AccessibleRole::PageTabList: return ATK_ROLE_PAGE_TAB_LIST;
    case AccessibleRole::PageTab: return ATK_ROLE_PAGE_TAB;
    case AccessibleRole::Browser: return ATK_ROLE_SCROLL_PANE;
    case AccessibleRole::Menu: return ATK_ROLE_MENU;
    case AccessibleRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::CheckMenuItem: return ATK_ROLE_CHECK_MENU_ITEM;
    case AccessibleRole::Separator: return ATK_ROLE_SEPARATOR;
    case AccessibleRole::Ignored: return ATK_ROLE_REDUNDANT_OBJECT;
  }
  return ATK_ROLE_UNKNOWN;
}

// ---- One described node ----

struct NodeData {
  // The window the node was described for: its position turns the node's rectangle into screen
  // coordinates, and it receives the node's actions.
  HWND top = nullptr;
  AccessibleNode info;  // without its children
  std::vector<AtkObject*> children;  // held
  bool detached = false;  // out of the tree for good
};

// GObject allocates instances as raw memory and runs no C++ constructors, so the C++ members live
// in a separate NodeData, made in the init function and deleted in finalize. The parent struct
// must stay the first member for the casts to work.
struct QveAccessibleNode {
  AtkObject parent;
  NodeData* data;
};
struct QveAccessibleNodeClass {
  AtkObjectClass parent;
};

void NodeComponentInit(AtkComponentIface* iface);
void NodeActionInit(AtkActionIface* iface);
void NodeValueInit(AtkValueIface* iface);

// The interfaces belong to the type, not to single nodes: a node without an action still
// implements AtkAction and reports zero actions. The macro expects the init and class_init
// functions below under exactly these names.
G_DEFINE_TYPE_WITH_CODE(QveAccessibleNode, qve_accessible_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, NodeComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, NodeActionInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, NodeValueInit))

NodeData* Data(gpointer object) { return reinterpret_cast<QveAccessibleNode*>(object)->data; }

// Drops the one reference each entry stands for. The list ends empty, so releasing it again in
// finalize does no harm.
void ReleaseChildren(std::vector<AtkObject*>& children) {
  for (AtkObject* child : children) g_object_unref(child);
  children.clear();
}

// Child lists and parent links can also lead to objects of GTK widgets, which carry no NodeData,
// so this must be asked before Data is used on such an object.
bool IsNode(gpointer object) { return G_TYPE_CHECK_INSTANCE_TYPE(object, qve_accessible_node_get_type()); }

// A child holds its parent (ATK's parent link is a reference) and the parent
// its children: a node leaving the tree lets go of its subtree, so that the
// objects go once nobody else holds them. A child that moved to another
// parent meanwhile stays where it is.
void Detach(AtkObject* node) {
  // The caller must hold a reference to the node: children freed below drop theirs, and the
  // notification at the end still needs it. Objects of GTK widgets are left alone, as their
  // widgets manage them.
  if (!IsNode(node) || Data(node)->detached) return;
  NodeData* data = Data(node);
  data->detached = true;
  for (AtkObject* child : data->children)
    if (atk_object_get_parent(child) == node) Detach(child);
  ReleaseChildren(data->children);
  atk_object_notify_state_change(node, ATK_STATE_DEFUNCT, TRUE);
}

void NodeFinalize(GObject* object) {
  NodeData* data = Data(object);
  ReleaseChildren(data->children);
  delete data;
  // The parent class's finalize must run last, as it releases what the base object holds, the
  // parent link included.
  G_OBJECT_CLASS(qve_accessible_node_parent_class)->finalize(object);
}

gint NodeChildCount(AtkObject* object) { return static_cast<gint>(Data(object)->children.size()); }

AtkObject* NodeChild(AtkObject* object, gint index) {
  const auto& children = Data(object)->children;
  if (index < 0 || index >= static_cast<gint>(children.size())) return nullptr;
  // ATK expects a new reference here, which the caller releases.
  return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

gint IndexAmong(const std::vector<AtkObject*>& children, AtkObject* child) {
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i] == child) return static_cast<gint>(i);
  return -1;
}

gint HostIndexOf(AtkObject* host, AtkObject* child);

gint NodeIndexInParent(AtkObject* object) {
  AtkObject* parent = atk_object_get_parent(object);
  if (!parent) return -1;
  // The parent is another node or, at the top level, the host's object, and each keeps its child
  // list in a different struct.
  if (IsNode(parent))
    return IndexAmong(Data(parent)->children, object);
  return HostIndexOf(parent, object);
}

// Adds to the parent class's set and hands the new set to the caller. The states are worked out
// from the last description at each call, so AnnounceStates only has to tell clients when to look
// again.
AtkStateSet* NodeStates(AtkObject* object) {
  AtkStateSet* set = ATK_OBJECT_CLASS(qve_accessible_node_parent_class)->ref_state_set(object);
  const AccessibleNode& n = Data(object)->info;
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  atk_state_set_add_state(set, ATK_STATE_SHOWING);
  // ATK splits being usable into two states; they are set together here and announced together in
  // AnnounceStates.
  if (n.enabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (n.focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (n.focused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  if (n.checkable) atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
  if (n.checked) atk_state_set_add_state(set, ATK_STATE_CHECKED);
  if (n.pressed) atk_state_set_add_state(set, ATK_STATE_PRESSED);
  if (n.role == AccessibleRole::PageTab || n.role == AccessibleRole::MenuItem ||
      n.role == AccessibleRole::CheckMenuItem)
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
  if (n.selected) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  return set;
}

void qve_accessible_node_class_init(QveAccessibleNodeClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = NodeFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = NodeChildCount;
  atk->ref_child = NodeChild;
  atk->get_index_in_parent = NodeIndexInParent;
  atk->ref_state_set = NodeStates;
}

void qve_accessible_node_init(QveAccessibleNode* self) { self->data = new NodeData; }

// The description's rectangle is relative to the window's top left corner, and only screen
// coordinates need the window's position added. With the window at (100, 50), a node at (10, 20,
// 60, 40) is reported at x 110, y 70, width 50, height 20.
void NodeExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
  const NodeData* data = Data(component);
  RECT r = data->info.rect;
  if (coords == ATK_XY_SCREEN) {
    RECT window{};
    GetWindowRect(data->top, &window);
    r.left += window.left;
    r.top += window.top;
    r.right += window.left;
    r.bottom += window.top;
  }
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

void NodeComponentInit(AtkComponentIface* iface) { iface->get_extents = NodeExtents; }

gint NodeActionCount(AtkAction* action) { return Data(action)->info.hasAction ? 1 : 0; }

// Only index 0 exists. The request is passed on with the node's key, and TRUE says just that, not
// how the action turned out.
gboolean NodeDoAction(AtkAction* action, gint index) {
  const NodeData* data = Data(action);
  if (index != 0 || !data->info.hasAction) return FALSE;
  PostAccessibleAction(data->top, data->info.key);
  return TRUE;
}

const gchar* NodeActionName(AtkAction* action, gint index) {
  if (index != 0 || !Data(action)->info.hasAction) return nullptr;
  const AccessibleRole role = Data(action)->info.role;
  return role == AccessibleRole::MenuItem || role == AccessibleRole::CheckMenuItem ? "select" : "click";
}

void NodeActionInit(AtkActionIface* iface) {
  iface->get_n_actions = NodeActionCount;
  iface->do_action = NodeDoAction;
  iface->get_name = NodeActionName;
}

// g_value_init needs a zeroed GValue that holds no type yet, so the value must arrive unset.
void SetDouble(GValue* value, double number) {
  g_value_init(value, G_TYPE_DOUBLE);
  g_value_set_double(value, number);
}

void NodeCurrentValue(AtkValue* object, GValue* value) { SetDouble(value, Data(object)->info.value); }
void NodeMinimumValue(AtkValue* object, GValue* value) { SetDouble(value, Data(object)->info.minimum); }
void NodeMaximumValue(AtkValue* object, GValue* value) { SetDouble(value, Data(object)->info.maximum); }

void NodeValueInit(AtkValueIface* iface) {
  // ATK has deprecated these value functions; the macros keep the compiler quiet about it. No
  // setter is installed, so clients can read the value but not change it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  iface->get_current_value = NodeCurrentValue;
  iface->get_minimum_value = NodeMinimumValue;
  iface->get_maximum_value = NodeMaximumValue;
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// ---- The host widget's object: the window's described tree ----

struct HostData {
  // Null until AttachAccessibleHost and again after the widget has gone; while it is null,
  // EnsureBuilt does nothing.
  HWND hwnd = nullptr;
  // Once set, questions are answered from the existing tree, and only the idle callback refreshes
  // it.
  bool built = false;
  // The id of the pending rebuild, 0 when there is none.
  guint idle = 0;
  std::vector<AtkObject*> children;  // held
  std::map<std::uintptr_t, AtkObject*> byKey;  // not held; all are in the tree
  std::vector<AtkObject*> keyless;  // not held; in the tree too
};

struct QveHostAccessible {
  GtkContainerAccessible parent;
  HostData* data;
};
struct QveHostAccessibleClass {
  GtkContainerAccessibleClass parent;
};

// A container's, as the host widget is one (GTK asks the type to derive
// from the parent class's); the children are ours.
G_DEFINE_TYPE(QveHostAccessible, qve_host_accessible, GTK_TYPE_CONTAINER_ACCESSIBLE)

HostData* Host(gpointer object) { return reinterpret_cast<QveHostAccessible*>(object)->data; }

void Build(AtkObject* self);

void EnsureBuilt(AtkObject* object) {
  HostData* data = Host(object);
  // A Build that gives up early leaves `built` false, so the next question tries again.
  if (data->hwnd && !data->built) Build(object);
}

gint HostChildCount(AtkObject* object) {
  EnsureBuilt(object);
  return static_cast<gint>(Host(object)->children.size());
}

AtkObject* HostChild(AtkObject* object, gint index) {
  EnsureBuilt(object);
  const auto& children = Host(object)->children;
  if (index < 0 || index >= static_cast<gint>(children.size())) return nullptr;
  return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

gint HostIndexOf(AtkObject* host, AtkObject* child) {
  // Parents of other types can reach this through NodeIndexInParent, and they have no HostData to
  // read.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(host, qve_host_accessible_get_type())) return -1;
  return IndexAmong(Host(host)->children, child);
}

void HostFinalize(GObject* object) {
  HostData* data = Host(object);
  // The idle source keeps a bare pointer to this object, so it must not outlive it.
  if (data->idle) g_source_remove(data->idle);
  ReleaseChildren(data->children);
  delete data;
  G_OBJECT_CLASS(qve_host_accessible_parent_class)->finalize(object);
}

// The host widget is destroyed: the tree goes with it.
void HostWidgetUnset(GtkAccessible* accessible) {
  HostData* data = Host(accessible);
  if (data->idle) g_source_remove(data->idle);
  // Cleared so that finalize does not remove the same source a second time.
  data->idle = 0;
  // Without a window, EnsureBuilt cannot bring the tree back for a client that still holds this
  // object.
  data->hwnd = nullptr;
  // Detach comes before the release because it needs each child alive, and because dropping the
  // list's references alone would not undo the links between parents and children further down.
  for (AtkObject* child : data->children) Detach(child);
  ReleaseChildren(data->children);
  data->byKey.clear();
  data->keyless.clear();
  GTK_ACCESSIBLE_CLASS(qve_host_accessible_parent_class)->widget_unset(accessible);
}

void qve_host_accessible_class_init(QveHostAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = HostFinalize;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = HostWidgetUnset;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = HostChildCount;
  atk->ref_child = HostChild;
}

void qve_host_accessible_init(QveHostAccessible* self) { self->data = new HostData; }

// The native widgets of a window and its descendants, in tree order.
void NativeWidgetsOf(HWND hwnd, std::vector<GtkWidget*>& into) {
  // A window without a native widget adds nothing itself, but its descendants are still searched.
  if (void* widget = GetWindowNativeWidget(hwnd)) into.push_back(static_cast<GtkWidget*>(widget));
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    NativeWidgetsOf(child, into);
}

// Announces the difference between two child lists of `parent`.
void AnnounceChildren(AtkObject* parent, const std::vector<AtkObject*>& before,
                      const std::vector<AtkObject*>& after) {
  // Removals carry the index in the old list, additions the index in the new one: from A, B, C to
  // A, C, D, B is removed at 1 and D added at 2. A mere change of order announces nothing. The
  // objects of both lists must still be alive.
  for (AtkObject* old : before) {
    if (IndexAmong(after, old) >= 0) continue;
    g_signal_emit_by_name(parent, "children-changed::remove", IndexAmong(before, old), old);
  }
  for (AtkObject* now : after) {
    if (IndexAmong(before, now) < 0)
      g_signal_emit_by_name(parent, "children-changed::add", IndexAmong(after, now), now);
  }
}

void AnnounceStates(AtkObject* object, const AccessibleNode& was, const AccessibleNode& is) {
  auto tell = [object](bool before, bool now, AtkStateType state) {
    // Only real changes are sent, so a rebuild that finds everything the same stays silent.
    if (before != now) atk_object_notify_state_change(object, state, now);
  };
  tell(was.enabled, is.enabled, ATK_STATE_ENABLED);
  tell(was.enabled, is.enabled, ATK_STATE_SENSITIVE);
  tell(was.focused, is.focused, ATK_STATE_FOCUSED);
  tell(was.checked, is.checked, ATK_STATE_CHECKED);
  tell(was.pressed, is.pressed, ATK_STATE_PRESSED);
  tell(was.selected, is.selected, ATK_STATE_SELECTED);
  if (was.hasValue && was.value != is.value) g_object_notify(G_OBJECT(object), "accessible-value");
}

// The working state of one rebuild. `old` and `keyless` describe the last tree, `now` and `made`
// collect the new one, and `claimed` lists native widgets already placed below a node. Build fills
// the struct with a braced list, so the order of the members matters.
struct Builder {
  HostData& host;
  std::map<std::uintptr_t, AtkObject*> old;
  // Objects of the last tree without a key, which are made anew each time.
  std::vector<AtkObject*> keyless;
  std::map<std::uintptr_t, AtkObject*> now;
  std::vector<AtkObject*> made;
  std::vector<GtkWidget*> claimed;
  // The references the last tree's children lists held.
  std::vector<AtkObject*> released;

  // The objects of `nodes` as children of `parent`, each held once.
  std::vector<AtkObject*> Objects(const std::vector<AccessibleNode>& nodes, AtkObject* parent) {
    std::vector<AtkObject*> out;
    // Object calls back into this for its own children, so the pair walks the whole description
    // depth first.
    for (const AccessibleNode& node : nodes) out.push_back(Object(node, parent));
    return out;
  }

  // Returns the object for one described node with a reference for the caller, whether it is
  // reused or new.
  AtkObject* Object(const AccessibleNode& node, AtkObject* parent) {
    AtkObject* object = nullptr;
    bool fresh = true;
    if (node.key) {
      auto found = old.find(node.key);
      // An old object is reused at most once in a rebuild: a second node with the same key finds
      // it in `now` and gets a new object.
      if (found != old.end() && now.find(node.key) == now.end()) {
        // This reference is for the new child list; the old list's own reference is dropped
        // separately, through `released` or at the end of Build.
        object = ATK_OBJECT(g_object_ref(found->second));
        fresh = false;
      }
    }
    if (!object) object = ATK_OBJECT(g_object_new(qve_accessible_node_get_type(), nullptr));
    if (node.key) {
      now[node.key] = object;
    } else {
      made.push_back(object);
    }
    NodeData* data = Data(object);
    // The last description is kept aside so that AnnounceStates can compare it with the new one.
    AccessibleNode previous = std::move(data->info);
    data->top = host.hwnd;
    data->info = node;
    // The children live on as objects of their own, so the copied descriptions are dropped.
    data->info.children.clear();
    // Parent, role and name are set only when they differ, since setting them notifies clients
    // even if the value is the same.
    if (atk_object_get_parent(object) != parent) atk_object_set_parent(object, parent);
    const AtkRole role = AtkRoleOf(node.role);
    if (atk_object_get_role(object) != role) atk_object_set_role(object, role);
    const std::string name = Utf16ToUtf8(node.name);
    const char* had = atk_object_get_name(object);
    if (!had || name != had) atk_object_set_name(object, name.c_str());
    // A new object has no earlier state that a client could have seen, so only reused ones
    // announce changes.
    if (!fresh) AnnounceStates(object, previous, data->info);

    std::vector<AtkObject*> children = Objects(node.children, object);
    // Another window shown inside this node brings its own widgets. Their accessible objects
    // become children here, with the parent link set to match, so that walking up and walking down
    // agree.
    if (node.hostedWindow) {
      std::vector<GtkWidget*> widgets;
      NativeWidgetsOf(node.hostedWindow, widgets);
      for (GtkWidget* widget : widgets) {
        AtkObject* page = gtk_widget_get_accessible(widget);
        if (atk_object_get_parent(page) != object) atk_object_set_parent(page, object);
        children.push_back(ATK_OBJECT(g_object_ref(page)));
        // Keeps Build from listing the same widget a second time directly under the host.
        claimed.push_back(widget);
      }
    }
    std::vector<AtkObject*> before = std::move(data->children);
    // The new list is in place before the announcement, so a client that asks back during the
    // signal gets the new children.
    data->children = std::move(children);
    if (!fresh) AnnounceChildren(object, before, data->children);
    // Held until the gone ones have let go of their subtrees.
    released.insert(released.end(), before.begin(), before.end());
    return object;
  }
};

// The host's object outlives its widget while the bridge holds it: it
// answers nothing once the widget is gone.
void Build(AtkObject* self) {
  HostData& host = *Host(self);
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(self));
  if (!widget || !IsWindow(host.hwnd)) return;
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  // gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, as with a
  // host not yet placed in one. Nothing is built then.
  if (!GTK_IS_WINDOW(toplevel)) return;
  const bool first = !host.built;
  // Set before the work starts: the signals sent below may make a client ask for children, which
  // must not start a second build inside this one.
  host.built = true;
  const AccessibleNode root = DescribeWindowAccessible(host.hwnd);

  // The root of the description gets no object of its own: its role and name go to the toplevel's
  // object, and its children sit directly under the host.
  AtkObject* window = gtk_widget_get_accessible(toplevel);
  const AtkRole role = AtkRoleOf(root.role);
  if (atk_object_get_role(window) != role) atk_object_set_role(window, role);
  // A window without a title of its own is read by the name it is given.
  const char* title = gtk_window_get_title(GTK_WINDOW(toplevel));
  const std::string name = Utf16ToUtf8(root.name);
  if ((!title || !*title) && !name.empty()) {
    const char* had = atk_object_get_name(window);
    if (!had || name != had) atk_object_set_name(window, name.c_str());
  }

  // The key map is copied and the keyless list moved; neither holds references, so the old child
  // lists must stay alive until the end.
  Builder builder{host, host.byKey, std::move(host.keyless), {}, {}, {}, {}};
  std::vector<AtkObject*> children = builder.Objects(root.children, self);
  GList* widgets = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* item = widgets; item; item = item->next) {
    auto* widget = static_cast<GtkWidget*>(item->data);
    bool taken = false;
    for (GtkWidget* claimed : builder.claimed) taken = taken || claimed == widget;
    // Widgets in the host that no node claimed are still offered, after the described children.
    if (!taken) children.push_back(ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(widget))));
  }
  g_list_free(widgets);
  std::vector<AtkObject*> before = std::move(host.children);
  host.children = std::move(children);
  // On the first build no client has been given a list yet, so there is nothing to compare.
  if (!first) AnnounceChildren(self, before, host.children);
  // The last tree's objects that are not in this one; held while they let
  // go of each other.
  std::vector<AtkObject*> gone;
  // An old object is gone when its key is missing from the new tree or now stands for a different
  // object.
  for (const auto& [key, object] : builder.old) {
    auto kept = builder.now.find(key);
    if (kept == builder.now.end() || kept->second != object) gone.push_back(ATK_OBJECT(g_object_ref(object)));
  }
  // Objects without a key are never matched, so all those of the last tree go.
  for (AtkObject* object : builder.keyless) gone.push_back(ATK_OBJECT(g_object_ref(object)));
  // Detaching waits until the new tree is linked up, as it tells a child that moved from one that
  // is gone by the child's current parent. Only then are the old lists' references dropped.
  for (AtkObject* object : gone) Detach(object);
  ReleaseChildren(gone);
  ReleaseChildren(builder.released);
  ReleaseChildren(before);
  host.byKey = std::move(builder.now);
  host.keyless = std::move(builder.made);
}

gboolean RebuildWhenIdle(gpointer object) {
  // Cleared first, so that a change reported during the build can schedule another one.
  Host(object)->idle = 0;
  Build(ATK_OBJECT(object));
  return G_SOURCE_REMOVE;
}

}  // namespace

// The host widget's class has to use this as its accessible type; with another type the two
// functions below return without doing anything.
GType HostAccessibleType() { return qve_host_accessible_get_type(); }

// Only stores the window; describing it waits until it is needed. The filler role marks the host
// as mere structure between the toplevel and the described nodes.
void AttachAccessibleHost(GtkWidget* host, HWND hwnd) {
  AtkObject* object = gtk_widget_get_accessible(host);
  if (!G_TYPE_CHECK_INSTANCE_TYPE(object, qve_host_accessible_get_type())) return;
  HostData* data = Host(object);
  data->hwnd = hwnd;
  atk_object_set_role(object, ATK_ROLE_FILLER);
}

void AccessibleHostChanged(GtkWidget* host) {
  AtkObject* object = gtk_widget_get_accessible(host);
  if (!G_TYPE_CHECK_INSTANCE_TYPE(object, qve_host_accessible_get_type())) return;
  HostData* data = Host(object);
  // Changes that arrive before the callback runs share one rebuild.
  if (!data->idle) data->idle = g_idle_add(RebuildWhenIdle, object);
}
