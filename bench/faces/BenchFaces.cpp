// The clock faces' minute turn: the icon faces at every size the window manager is given, and
// the desktop clock's face, drawn for a new minute as the running program draws them, after a
// warm-up over every minute of the 12-hour dial (every digit's glyphs loaded, as in a program
// that has run for a while). Qt's offscreen platform, the system's fonts.
//
// `bench_faces --one-turn icon|desk` draws the next hour's 60 minute turns after the warm-up
// with callgrind's collection switched on for them only, so that bench/faces/instructions.sh
// counts their instructions (it prints them per turn); outside valgrind it just draws them.
#include "CDC.h"
#include "CTimeValue.h"
#include "ClockFace.h"
#include "IconFaceCache.h"
#include "ShapedLine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kDialMinutes = 12 * 60;
constexpr int kTurnsCounted = 60;

// The program's default look: black on white with the border, the default font.
ClockLook DefaultLook() {
    ClockLook look;
    look.crText = 0x000000;
    look.crBack = 0xFFFFFF;
    look.crBorder = 0x808080;
    look.bBorder = true;
    look.bDate = true;
    return look;
}

CTimeValue Minute(int n) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = n / 60 % 24;
    tm.tm_min = n % 60;
    tm.tm_isdst = -1;
    return CTimeValue(std::mktime(&tm));
}

// The desktop clock as its window paints it: its texts in lines kept from one minute to the
// next, its size worked out once.
class DeskClock {
public:
    explicit DeskClock(const ClockLook& look)
        : m_look(look), m_size(DeskFaceSize(look)), m_image(m_size, QImage::Format_ARGB32_Premultiplied) {
        m_time.SetFont(CDC::PaintFont(CDC::DefaultFont()), &m_image);
        m_date.SetFont(CDC::PaintFont(CDC::DefaultFont()), &m_image);
    }
    int Paint(CTimeValue time) {
        const FaceTexts texts = ClockFaceTexts(time);
        m_time.SetText(texts.time);
        m_date.SetText(texts.date);
        QPainter painter(&m_image);
        CDC dc(painter);
        PaintDeskFace(dc, m_look, m_size.width(), m_size.height(), m_time, m_date);
        return m_size.width();
    }

private:
    ClockLook m_look;
    QSize m_size;
    QImage m_image;
    ShapedLine m_time;
    ShapedLine m_date;
};

void BM_IconFacesMinuteTurn(benchmark::State& state) {
    const ClockLook look = DefaultLook();
    IconFaceCache fonts;
    int minute = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderIconFaces(look, Minute(minute), fonts));
        minute = (minute + 1) % kDialMinutes;
    }
}
BENCHMARK(BM_IconFacesMinuteTurn)->Unit(benchmark::kMicrosecond);

void BM_DeskFaceMinuteTurn(benchmark::State& state) {
    DeskClock desk(DefaultLook());
    int minute = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(desk.Paint(Minute(minute)));
        minute = (minute + 1) % kDialMinutes;
    }
}
BENCHMARK(BM_DeskFaceMinuteTurn)->Unit(benchmark::kMicrosecond);

int OneTurn(const char* which) {
    const ClockLook look = DefaultLook();
    IconFaceCache fonts;
    DeskClock desk(look);
    const bool icon = std::strcmp(which, "icon") == 0;
    if (!icon && std::strcmp(which, "desk") != 0) {
        std::fprintf(stderr, "bench_faces: --one-turn icon|desk\n");
        return 2;
    }
    const auto turn = [&](int minute) {
        return icon ? RenderIconFaces(look, Minute(minute), fonts).size()
                    : static_cast<std::size_t>(desk.Paint(Minute(minute)));
    };
    for (int minute = 0; minute < kDialMinutes; ++minute) {
        turn(minute);
    }
    std::size_t drawn = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (int minute = 0; minute < kTurnsCounted; ++minute) {
        drawn += turn(minute);
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%d %s minute turns: %zu\n", kTurnsCounted, which, drawn);
    return drawn > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--one-turn") == 0) {
        return OneTurn(argv[2]);
    }
    return RunBenchmarks(argc, argv);
}
