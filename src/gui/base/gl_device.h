// The OpenGL ES device record behind a viewport, for the GUI's drawing that
// takes another path on that device. GUI layer.
#pragma once

class CViewPort;
class VxDevRecord;

// The common or map device record that draws into this viewport when it
// runs OpenGL ES, else null (the software device).
VxDevRecord* OpenGLRecordOf(const CViewPort& vp);
