// The container inside every top-level GtkWindow that holds native child
// widgets at fixed positions. Unlike a plain GtkFixed it asks for no size
// of its own, so a child reaching past the window's edge never stops the
// window from taking the size the core gives it; and it stacks its
// children in the order it is given, not in the order they were added.
#pragma once

#include <vector>

typedef struct _GtkWidget GtkWidget;

GtkWidget* NativeHostNew();

// Stacks the children of `host`, given from the bottom to the top, for
// drawing and, for children with windows of their own, for the pointer.
// Children not named stay below the named ones.
void NativeHostSetStacking(GtkWidget* host, const std::vector<GtkWidget*>& bottomToTop);
