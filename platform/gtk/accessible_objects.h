// The desktop's accessible objects (ATK, carried to AT-SPI by GTK's
// bridge) of a top-level window's accessible tree
// (platform/window/accessibility.h): the host widget inside each GtkWindow
// answers with one object per described node, kept across descriptions by
// the node's key, and the browser area holds the page's own objects, those
// of the native widgets of its hosted window.
#pragma once

#include <glib-object.h>

#include "platform/base/win_types.h"

typedef struct _GtkWidget GtkWidget;

// The accessible type the host widget class makes its objects of.
GType HostAccessibleType();

// The host widget inside `hwnd`'s GtkWindow.
void AttachAccessibleHost(GtkWidget* host, HWND hwnd);

// The tree of the host's window changed: it is described again at the next
// idle moment, and the objects' changes are announced then.
void AccessibleHostChanged(GtkWidget* host);
