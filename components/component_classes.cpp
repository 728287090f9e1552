/*
 * Builds a single table of run-time class records for the panel, container, button, label and
 * static components and hands out a reference to it.
 */
#include "components/component_classes.h"

#include "components/button.h"
#include "components/container.h"
#include "components/label.h"
#include "components/panel.h"
#include "components/static.h"

// The function-local static is filled on the first call and shared by later ones.
const std::vector<const CRuntimeClass*>& EnsureComponentClasses() {
  static const std::vector<const CRuntimeClass*> classes = {
      RUNTIME_CLASS(CQVEPanel),          RUNTIME_CLASS(CQVEToolBar),
      RUNTIME_CLASS(CQVEContainer),      RUNTIME_CLASS(CQVEButton),
      RUNTIME_CLASS(CQVERgnButton),      RUNTIME_CLASS(CQVECheckButton),
      RUNTIME_CLASS(CQVEUrlButton),      RUNTIME_CLASS(CQVEHotFloatButton),
      RUNTIME_CLASS(CQVEAnimateButton),  RUNTIME_CLASS(CQVEToolbarButton),
      RUNTIME_CLASS(CQVELabel),          RUNTIME_CLASS(CQVEStatic)};
  return classes;
}
