#pragma once
// Observer of the player record. GameData::dataChange() calls datachangeHandler() on every
// registered listener; a handler reads the record and refreshes its own display, and never
// registers or unregisters listeners itself.
//
// An implementer is also an engine::RefCounted (HUD bars, skill buttons, panels), so that the
// record's list can keep it alive while it is registered: register when shown, unregister at the
// latest when leaving the screen.
class DataChangeListener {
 public:
  virtual ~DataChangeListener() = default;
  virtual void datachangeHandler() = 0;
};
