// The type of every study procedure, apart from the study record so that the procedure
// tables of `g` can hold it without the record itself.
#pragma once

struct KWWindowRec;
struct StudyRec;

// A study procedure: it returns nothing and leaves its results in the study record.
// The tables in `g` (overStudyProcs, underStudyProcs) hold this type.
using StudyProc = void (*)(KWWindowRec* chart, StudyRec* study);
