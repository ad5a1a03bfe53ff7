#pragma once

// Internal to the reference rows: the data, kept apart by subject.

#include "core/db/ReferenceRows.h"

namespace qw::db::reference::detail {

// EventCodes, CalfSex, CalfSize, CalfFate, Disease, UnitOFMeasure, VetCheck.
QList<TableRows> eventRows();
// Breed, Staff, UserStatus, FactoryBands, DefectList, LiveweightTarget, DataTrans.
QList<TableRows> farmRows();
// GroupFields and Groups.
QList<TableRows> groupRows();

} // namespace qw::db::reference::detail
