// One key press through the Qt window with its repaint, and the benchmark main, which makes the QApplication.
#include "game_walk.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace trempal {
namespace {

// Qt's key delivery, the step, the widgets' sync, then the whole window painted at once: the paint bounds from
// above the part of it that one moved smiley dirties. With the argument 1 a screen reader is on, and every step's
// phrase goes to the speech server that bench/run starts.
void keyPressWithRepaint(benchmark::State& state)
{
    testing::QtGame<> g;
    g.screen.speech().setScreenReader(state.range(0) == 1);
    QMainWindow& window = g.window();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    bench::startWalkableGame(g);

    Qt::Key key = Qt::Key_Right;
    for (auto _ : state) {
        QTest::keyClick(&window, key);
        window.repaint();
        key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    }
    if (!bench::walkedSafely(g))
        state.SkipWithError("the walk left the top row or lost a life");
}
BENCHMARK(keyPressWithRepaint)->ArgName("speech")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trempal

int main(int argc, char* argv[])
{
    // No display is needed: the offscreen platform, unless the caller asked for another.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(trempal::qt::kScaling);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
