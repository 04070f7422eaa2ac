/*
 * Creates the analyser and deletes it, as its sole owner.
 */
#include "guidance/track_match/rta_manager.h"

CRtaManager::CRtaManager(CRtaChartInfo& chart, vx_unit::c_dist xte, bool trace)
    : m_impl(new CRtaManagerImpl(chart, xte, trace)) {}

CRtaManager::~CRtaManager() { delete m_impl; }
