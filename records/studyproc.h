// The type of every study procedure and the number of kinds, apart from the study record so
// that the procedure tables of `g` can hold them without the record itself.
#pragma once

struct KWWindowRec;
struct StudyRec;

// A study procedure: it returns nothing and leaves its results in the study record.
// The tables in `g` (overStudyProcs, underStudyProcs) hold this type.
using StudyProc = void (*)(KWWindowRec* chart, StudyRec* study);

// Kinds 0 .. kLastStudyKind of each list (overlay, pane): the slots of each procedure table
// (a chart's overStudies and underStudies have as many, kPaneSlots).
constexpr int kStudyKindCount = 25;
