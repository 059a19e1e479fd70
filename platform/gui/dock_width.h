// Docks that grow with what they hold.
#pragma once

class QDockWidget;

namespace gui {

// Makes a docked dock `more` pixels wider, and its main window with it, so
// nothing beside it shrinks; a person may make it narrower again.
void WidenDock(QDockWidget* dock, int more);

}  // namespace gui
