// The search dialogs as the taxi runs them to pick one point: made by kind
// on a layout, pick-only or not, run modally on the navigation view, and
// asked afterwards how they ended. Whoever holds the search dialogs
// registers the maker at start-up; without one no search starts. Online
// services; engine thread.
#pragma once

#include "foundation/text/wide_string.h"

class VxNaviView;
struct VXMarker;

class IVxTaxiSearchDlg {
 public:
  enum Kind { kAddress, kPoi, kCoords, kHistory };

  virtual ~IVxTaxiSearchDlg() = default;
  virtual void EnableActionButtons(bool enable) = 0;
  // False when the dialog cannot bind the view (the search does not run).
  virtual bool InitVXView(VxNaviView* view) = 0;
  virtual void SetVXView(VxNaviView* view) = 0;
  // Choosing a result closes the dialog without offering a route finish.
  virtual void SetPickOnly(bool pickOnly) = 0;
  virtual int DoModal() = 0;
  // The command the dialog ended with: "menu_back" or "StdButtonBack" is a
  // step back.
  virtual VXString GetCommand() const = 0;
  // Address, coordinates and history dialogs: the user asked for POIs near
  // the found place; POI dialog: the user asked to pick the area by address.
  virtual bool AskedNext() const = 0;
  // History dialog: the selected entry (degrees), or null.
  virtual const VXMarker* GetEntry() const { return nullptr; }
};

// layout is null for the coordinates and history dialogs.
typedef IVxTaxiSearchDlg* (*VxTaxiSearchDlgMaker)(IVxTaxiSearchDlg::Kind kind, void* parent, const vxchar* layout);
// Null: no maker (no search starts).
void VxSetTaxiSearchDlgMaker(VxTaxiSearchDlgMaker maker);
VxTaxiSearchDlgMaker VxGetTaxiSearchDlgMaker();
// The real search dialogs as the maker; start-up calls it.
void VxRegisterTaxiSearchDialogs();
