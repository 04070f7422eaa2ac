// VXTableWindow ("table"): a grid of rows ("tr") of image-label cells ("td"),
// cells left to right within their row, rows top to bottom; and VXWebView
// ("WebView"), a table that asks the host to show or hide the platform web
// view over its rectangle. GUI layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "gui/widgets/image_label.h"

class VXTableWindow : public VXImageLabel {
 public:
  struct Row {
    // Up to 1.0 a fraction of the table's content height, else pixels.
    float height = 0.0f;
    // Also children of the table, in creation order.
    vx_vector<di::IntrusivePtr<VXWindow>> cells;
  };

  VXTableWindow(VXUIContext* context, VXWindow* parent) : VXImageLabel(context, parent) {}

  // 0 when a row or cell cannot be reached; the cursor is then back on the
  // table's element, so the elements after it load as without the table.
  int LoadFromXml(VXXMLDocument* doc) override;
  void RecalculateChildRects() override;

  const vx_vector<Row>& Rows() const { return m_rows; }

 private:
  bool LoadRows(VXXMLDocument* doc);
  bool LoadCells(VXXMLDocument* doc, Row& row);

  vx_vector<Row> m_rows;
};

class VXWebView : public VXTableWindow {
 public:
  VXWebView(VXUIContext* context, VXWindow* parent) : VXTableWindow(context, parent) {}

  // Every change of visibility reaches the controller with the border
  // rectangle.
  void OnShow(bool show) override;
};
