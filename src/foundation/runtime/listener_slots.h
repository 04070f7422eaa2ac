// Fixed lists of ten listener pointers through which owners notify
// interested objects: the compact cListeners and the slot-keeping
// cListenerContainer. Neither owns its listeners. Foundation layer.
#pragma once

// The base every listener class derives from.
class VxDelegate {
 public:
  virtual ~VxDelegate() = default;
};

// Ten slots kept compact: the used slots come first.
class cListeners {
 public:
  static const unsigned kSlots = 10;

  // Into the first free slot; nothing when all ten are used.
  void AddListener(VxDelegate* d);
  // Removes d and moves the following listeners down; 1 when found.
  int RemoveListener(VxDelegate* d);
  // A cursor of 0 or 0xFFFFFFFF starts at slot 0; returns the slot at the
  // cursor (null past the used ones) and advances it.
  VxDelegate* GetNextListener(unsigned* cursor) const;

 private:
  VxDelegate* m_slots[kSlots] = {};
};

// Ten slots whose listeners keep their slot index; a freed slot is reused.
class cListenerContainer {
 public:
  static const unsigned kSlots = 10;

  // The slot index that received d, -1 when all ten are in use.
  int AddListener(VxDelegate* d);
  // Clears a slot in use; 1 when it held a listener.
  int RemoveListener(unsigned slot);
  // Clears the first slot holding d; 1 when found.
  int RemoveListener(VxDelegate* d);
  void ClearListeners();
  // The next listener from the cursor on; the cursor moves just after it.
  VxDelegate* GetNextListener(unsigned* cursor) const;

 private:
  VxDelegate* m_slots[kSlots] = {};
  // High-water mark of slots used so far; it never shrinks.
  unsigned m_count = 0;
};
