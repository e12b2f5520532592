// Chart windows going back to the pool and out again: a window closed twice (the opener closes
// a chart whose bars fail to load, then the layout that asked for it closes it too) stays in
// the pool with its record, and the next chart opened in it owns that record; nothing leaks.
#include <gtest/gtest.h>

#include "tests/charts/interact_fixture.h"
#include "ui/windows.h"

namespace {
using ChartReuse = InteractTest;

bool Pooled(WindowRef w) {
    for (int i = 0; i <= g.windowPoolTop; ++i)
        if (g.windowPool[i] == w) return true;
    return false;
}

TEST_F(ChartReuse, AWindowClosedTwiceIsReusedWithItsRecord) {
    WindowRef w = Open(BarFile("First", 300));
    ASSERT_NE(w, nullptr);
    KWWindowRec* first = GetKWWindowPtr(w);
    ASSERT_NE(first, nullptr);
    CloseAnyWindow(w);
    ASSERT_TRUE(Pooled(w));
    CloseAnyWindow(w);  // already closed: nothing more happens to it
    ASSERT_TRUE(Pooled(w));
    EXPECT_EQ(GetKWWindowPtr(w), first) << "the pooled window keeps its record";

    for (const char* name : {"Second", "Third"}) {
        SCOPED_TRACE(name);
        WindowRef again = Open(BarFile(name, 300));
        ASSERT_EQ(again, w) << "the pooled window is taken again";
        KWWindowRec* c = GetKWWindowPtr(again);
        ASSERT_EQ(c, first);
        EXPECT_EQ(c->windowKind, kindChart);
        EXPECT_EQ(c->loadedBars, 300);
        EXPECT_TRUE(IsWindowVisible(again));
        CloseAnyWindow(again);
        CloseAnyWindow(again);
        EXPECT_TRUE(Pooled(again));
    }
}
}  // namespace
