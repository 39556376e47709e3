// A frame's cost against hand-written drawing. The program's application is set up and loaded
// on the demo data in a 1366x768 window of its own (as the program starts it), the landscape
// play page "Groups" of main_game_1 is made current with both panes open (the left one with
// the group "weather" opened, the right one with the closed groups), and then:
// - EngineFrame: the engine draws the whole frame (Application::draw: page, overlay).
// - HandWrittenFrame: the same draw calls by a minimal loop of our own in the same GL
//   context: every glDrawArrays of one engine frame captured with its texture, blending,
//   colour, vertices (moved to window coordinates by the model-view matrix of the moment),
//   texture coordinates and vertex colours, then drawn in the same order with the state set
//   only where it changes.
// - PlayPageAt30: the program's load on that page, beside the comparison: two seconds of
//   frames at 30 a second (update, draw, swap, window events, as the program's loop makes
//   them, waiting for each frame's turn); its counter cpu_per_second is the whole process's
//   CPU time (the engine's thread and the driver's threads) over those two seconds.
// Both frames start the same way (viewport, projection, clear) and end with glFinish. The
// time is the CPU time of the benchmark's thread: the engine's and the driver's work for the
// frame. With LIBGL_ALWAYS_SOFTWARE=1 the software rasterizer's own threads (LP_NUM_THREADS)
// fill the pixels; their time, the same for both sides, is not counted. Scissor boxes are not
// reproduced (they cut pixels, not calls).
//
// The capture hooks the GL calls of this program only: the program defines glDrawArrays
// itself, so the engine's calls (linked into it) come here and go on to the library's. It
// needs a display (DISPLAY set: run it under Xvfb or scripts/own-display) and is skipped
// without one.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "BenchFixtures.h"
#include "app/Application.h"
#include "core/CommandHandler.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Layout.h"
#include "playfield/GroupLandscapeGameWidget.h"

namespace {

const int kW = 1366, kH = 768;

// --- capture of the engine's draw calls ----------------------------------------------------

struct CapturedDraw {
    GLenum mode = GL_TRIANGLES;
    GLenum target = 0;       // GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB or 0 (no texture)
    GLuint texture = 0;
    bool blend = false;
    GLint blendSrc = GL_ONE, blendDst = GL_ZERO;
    float colour[4] = {1, 1, 1, 1};
    bool hasCoords = false, hasColours = false;
    std::vector<float> vertices;      // x, y, z per vertex, window coordinates
    std::vector<float> coords;        // u, v per vertex
    std::vector<unsigned char> colours;  // r, g, b, a per vertex
};

bool gCapturing = false;
// The GL calls of one frame by kind, while counted (the engine's captured frame, one frame of
// the loop).
std::map<std::string, int> gEngineCalls, gLoopCalls;
std::map<std::string, int>* gCounts = nullptr;

std::vector<CapturedDraw> gCaptured;
int gNotReproduced = 0;  // draws of a kind the loop does not redo (shaders, other types)

using DrawArraysFn = void (*)(GLenum, GLint, GLsizei);
DrawArraysFn realDrawArrays() {
    static DrawArraysFn fn = reinterpret_cast<DrawArraysFn>(dlsym(RTLD_NEXT, "glDrawArrays"));
    return fn;
}

// Reads component i of vertex n of a client array of floats (or of unsigned bytes for colours).
const unsigned char* arrayElement(GLenum pointerName, GLenum sizeName, GLenum typeName,
                                  GLenum strideName, int n, GLint* size, GLint* type) {
    void* pointer = nullptr;
    glGetPointerv(pointerName, &pointer);
    GLint stride = 0;
    glGetIntegerv(sizeName, size);
    glGetIntegerv(typeName, type);
    glGetIntegerv(strideName, &stride);
    const int elementBytes = *size * (*type == GL_FLOAT ? 4 : 1);
    if (stride == 0) stride = elementBytes;
    return static_cast<const unsigned char*>(pointer) + static_cast<std::ptrdiff_t>(n) * stride;
}

void capture(GLenum mode, GLint first, GLsizei count) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0 || !glIsEnabled(GL_VERTEX_ARRAY)) {
        ++gNotReproduced;
        return;
    }
    CapturedDraw d;
    d.mode = mode;
    GLint name = 0;
    if (glIsEnabled(GL_TEXTURE_RECTANGLE_ARB)) {
        d.target = GL_TEXTURE_RECTANGLE_ARB;
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &name);
    } else if (glIsEnabled(GL_TEXTURE_2D)) {
        d.target = GL_TEXTURE_2D;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    }
    d.texture = static_cast<GLuint>(name);
    d.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &d.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &d.blendDst);
    glGetFloatv(GL_CURRENT_COLOR, d.colour);
    d.hasCoords = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    d.hasColours = glIsEnabled(GL_COLOR_ARRAY);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int n = first; n < first + count; ++n) {
        GLint size = 0, type = 0;
        const unsigned char* v = arrayElement(GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE,
                                              GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, n, &size, &type);
        if (type != GL_FLOAT) {
            ++gNotReproduced;
            return;
        }
        float p[4] = {0, 0, 0, 1};
        std::memcpy(p, v, sizeof(float) * static_cast<std::size_t>(size < 4 ? size : 4));
        for (int r = 0; r < 3; ++r)
            d.vertices.push_back(m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3]);
        if (d.hasCoords) {
            const unsigned char* t = arrayElement(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                                                  GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
                                                  n, &size, &type);
            float uv[2] = {0, 0};
            if (type == GL_FLOAT) std::memcpy(uv, t, sizeof uv);
            d.coords.push_back(uv[0]);
            d.coords.push_back(uv[1]);
        }
        if (d.hasColours) {
            const unsigned char* c = arrayElement(GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
                                                  GL_COLOR_ARRAY_STRIDE, n, &size, &type);
            for (int k = 0; k < 4; ++k)
                d.colours.push_back(type == GL_UNSIGNED_BYTE && k < size ? c[k] : 255);
        }
    }
    gCaptured.push_back(std::move(d));
}

}  // namespace

// The engine's draw calls of this program come here (see the top of the file); the capture's
// own state queries are not counted.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (gCounts) ++(*gCounts)["glDrawArrays"];
    if (gCapturing) {
        std::map<std::string, int>* counts = gCounts;
        gCounts = nullptr;
        gCapturing = false;
        capture(mode, first, count);
        gCapturing = true;
        gCounts = counts;
    }
    realDrawArrays()(mode, first, count);
}


#define QZ_COUNTED_GL(name, params, args)                                                      \
    extern "C" void name params {                                                             \
        using Fn = void(*) params;                                                            \
        static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, #name));                       \
        if (gCounts) ++(*gCounts)[#name];                                                     \
        real args;                                                                            \
    }
QZ_COUNTED_GL(glBindTexture, (GLenum a, GLuint b), (a, b))
QZ_COUNTED_GL(glEnable, (GLenum a), (a))
QZ_COUNTED_GL(glDisable, (GLenum a), (a))
QZ_COUNTED_GL(glBlendFunc, (GLenum a, GLenum b), (a, b))
QZ_COUNTED_GL(glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
QZ_COUNTED_GL(glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
QZ_COUNTED_GL(glPushMatrix, (void), ())
QZ_COUNTED_GL(glPopMatrix, (void), ())
QZ_COUNTED_GL(glTranslatef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
QZ_COUNTED_GL(glScalef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
QZ_COUNTED_GL(glRotatef, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
QZ_COUNTED_GL(glMultMatrixf, (const GLfloat* a), (a))
QZ_COUNTED_GL(glLoadIdentity, (void), ())
QZ_COUNTED_GL(glEnableClientState, (GLenum a), (a))
QZ_COUNTED_GL(glDisableClientState, (GLenum a), (a))
QZ_COUNTED_GL(glVertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
QZ_COUNTED_GL(glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
QZ_COUNTED_GL(glColorPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
QZ_COUNTED_GL(glGetIntegerv, (GLenum a, GLint* b), (a, b))
QZ_COUNTED_GL(glGetFloatv, (GLenum a, GLfloat* b), (a, b))
#undef QZ_COUNTED_GL

namespace {

// The window's pixels, RGBA from the bottom row up.
std::vector<unsigned char> readWindow() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kW) * kH * 4);
    glFinish();
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<unsigned char> gEnginePixels;  // the captured engine frame

// Per cent of the pixels whose colour differs by more than 8 in a channel.
double differingPercent(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 100;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            const int d = static_cast<int>(a[i + k]) - static_cast<int>(b[i + k]);
            if (d > 8 || d < -8) {
                ++differing;
                break;
            }
        }
    }
    return 100.0 * static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

void dumpPpm(const std::vector<unsigned char>& px, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", kW, kH);
    for (int y = kH - 1; y >= 0; --y)
        for (int x = 0; x < kW; ++x) std::fwrite(&px[(static_cast<std::size_t>(y) * kW + x) * 4], 1, 3, f);
    std::fclose(f);
}

// --- the game -------------------------------------------------------------------------------

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

void noDisplay() {}

bool openWindow() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    static bool opened = false;
    if (opened) return true;
    opened = true;
    char name[] = "bench_FrameCost";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA);
    glutInitWindowSize(kW, kH);
    glutCreateWindow("bench_FrameCost");
    glutDisplayFunc(noDisplay);
    glewInit();
    glutMainLoopEvent();
    ofSetupGraphicDefaults();
    return true;
}

void startFrame() {
    glViewport(0, 0, kW, kH);
    glDisable(GL_SCISSOR_TEST);
    ofSetupScreen(kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The application on the demo data with the landscape play page current, both panes open.
struct PlayPage {
    PlayPage() {
        ScreenScale& screen = ScreenScale::instance();
        screen.windowWidth = screen.usableWidth = kW;
        screen.windowHeight = screen.usableHeight = kH;
        screen.recalculate();
        app.setResourceRoot(kData);
        app.setDocumentRoot(bench::scratchFolder("qz_framecost_bench_"));
        Application::setInstance(&app);
        app.setup();
        app.load();
        GameFlow* flow = GameFlow::instance();
        if (!flow) {
            error = "no game flow after loading";
            return;
        }
        // the main menu first, as after the splash
        for (int i = 0; i < 300 && (i < 10 || !idle()); ++i) frame();
        flow->setCurrentGame("main_game_1");
        if (!app.hasLayout("Groups")) {
            error = "no page Groups in the page list";
            return;
        }
        app.changeLayout("Groups", "");
        for (int i = 0; i < 300 && (i < 10 || !idle()); ++i) frame();
        Layout* page = app.getCurrentLayout();
        auto* game = page ? dynamic_cast<GroupLandscapeGameWidget*>(page->findChild("game", true)) : nullptr;
        if (app.getCurrentLayoutName() != "Groups" || !game) {
            error = "the play page did not open";
            return;
        }
        game->queueGroupRequest(true, "weather", false, "");
        for (int i = 0; i < 120 && (game->isBusy() || !game->requests().empty() || !idle()); ++i) frame();
        // a few more frames for what the opening started (fades, counters)
        for (int i = 0; i < 120; ++i) frame();
    }
    ~PlayPage() {
        app.stopWorkers();
        CommandHandler::unregister("", &app);
        Application::setInstance(nullptr);
    }
    bool idle() { return app.getChangeWidgetController().getState() == ChangeWidgetController::Idle; }
    void frame(double elapsed = 16) {
        app.update(elapsed);
        startFrame();
        app.draw();
        glutSwapBuffers();
        glutMainLoopEvent();
    }

    Application app;
    const char* error = nullptr;
};

PlayPage* thePage(benchmark::State& state) {
    if (!openWindow()) {
        state.SkipWithError("skipped: no display (DISPLAY is not set)");
        return nullptr;
    }
    static PlayPage* page = new PlayPage();  // kept to the end: its textures live in the window
    if (page->error) {
        state.SkipWithError(page->error);
        return nullptr;
    }
    return page;
}

// One engine frame with its draw calls captured and its pixels kept.
void captureEngineFrame(PlayPage* page) {
    gCaptured.clear();
    gNotReproduced = 0;
    startFrame();
    gEngineCalls.clear();
    gCounts = &gEngineCalls;
    gCapturing = true;
    page->app.draw();
    gCapturing = false;
    gCounts = nullptr;
    glFinish();
    gEnginePixels = readWindow();
}

// The captured draw calls by the minimal loop (after startFrame).
void drawCaptured(const std::vector<CapturedDraw>& draws) {
    // the engine's vertices are already in window coordinates
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    GLenum target = 0;
    GLuint texture = 0;
    int blend = -1;
    GLint src = -1, dst = -1;
    bool coords = false, colours = false;
    for (const CapturedDraw& d : draws) {
        if (d.target != target) {
            if (target) glDisable(target);
            if (d.target) glEnable(d.target);
            target = d.target;
            texture = 0;
        }
        if (target && d.texture != texture) {
            glBindTexture(target, d.texture);
            texture = d.texture;
        }
        if (static_cast<int>(d.blend) != blend) {
            if (d.blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blend = d.blend;
        }
        if (d.blend && (d.blendSrc != src || d.blendDst != dst)) {
            glBlendFunc(static_cast<GLenum>(d.blendSrc), static_cast<GLenum>(d.blendDst));
            src = d.blendSrc;
            dst = d.blendDst;
        }
        if (d.hasCoords != coords) {
            if (d.hasCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            coords = d.hasCoords;
        }
        if (d.hasColours != colours) {
            if (d.hasColours) glEnableClientState(GL_COLOR_ARRAY);
            else glDisableClientState(GL_COLOR_ARRAY);
            colours = d.hasColours;
        }
        glColor4f(d.colour[0], d.colour[1], d.colour[2], d.colour[3]);
        glVertexPointer(3, GL_FLOAT, 0, d.vertices.data());
        if (coords) glTexCoordPointer(2, GL_FLOAT, 0, d.coords.data());
        if (colours) glColorPointer(4, GL_UNSIGNED_BYTE, 0, d.colours.data());
        glDrawArrays(d.mode, 0, static_cast<GLsizei>(d.vertices.size() / 3));
    }
    if (target) glDisable(target);
    if (coords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colours) glDisableClientState(GL_COLOR_ARRAY);
}

void EngineFrame(benchmark::State& state) {
    PlayPage* page = thePage(state);
    if (!page) return;
    for (auto _ : state) {
        startFrame();
        page->app.draw();
        glFinish();
    }
    captureEngineFrame(page);
    state.counters["draw_calls"] = static_cast<double>(gCaptured.size());
    state.counters["not_redone"] = gNotReproduced;
    int calls = 0;
    for (const auto& call : gEngineCalls) calls += call.second;
    state.counters["gl_calls"] = calls;
}

void HandWrittenFrame(benchmark::State& state) {
    PlayPage* page = thePage(state);
    if (!page) return;
    if (gCaptured.empty()) captureEngineFrame(page);
    const std::vector<CapturedDraw>& draws = gCaptured;
    std::size_t vertices = 0;
    for (const CapturedDraw& d : draws) vertices += d.vertices.size() / 3;
    for (auto _ : state) {
        startFrame();
        drawCaptured(draws);
        glFinish();
    }
    // the loop's picture against the engine's: the share of pixels that differ
    startFrame();
    gLoopCalls.clear();
    gCounts = &gLoopCalls;
    drawCaptured(draws);
    gCounts = nullptr;
    const std::vector<unsigned char> pixels = readWindow();
    int calls = 0;
    for (const auto& call : gLoopCalls) calls += call.second;
    state.counters["gl_calls"] = calls;
    if (std::getenv("QZ_FRAMECOST_DUMP")) {
        dumpPpm(gEnginePixels, "framecost_engine.ppm");
        dumpPpm(pixels, "framecost_loop.ppm");
    }
    // leave the state as the engine sets it up
    ofSetupGraphicDefaults();
    state.counters["draw_calls"] = static_cast<double>(draws.size());
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["pixels_differing_pct"] = differingPercent(gEnginePixels, pixels);
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<double> gCpuPerSecond;  // one figure a repetition

void PlayPageAt30(benchmark::State& state) {
    PlayPage* page = thePage(state);
    if (!page) return;
    using Clock = std::chrono::steady_clock;
    const int kFrames = 60;
    const std::chrono::duration<double> kFrameTime(1.0 / 30);
    double cpuPerSecond = 0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(i * kFrameTime));
            page->frame(1000.0 / 30);
        }
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(kFrames * kFrameTime));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpuPerSecond = (processCpuSeconds() - cpuStart) / wall;
    }
    gCpuPerSecond.push_back(cpuPerSecond);
    state.counters["cpu_per_second"] = cpuPerSecond;
}

BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayPageAt30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // software GL, its rasterizer on a thread of its own (see the top), unless the caller says
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    std::vector<bench::Comparison> comparisons;
    bench::Comparison frame;
    frame.label = "Landscape play page frame (both panes, 1366x768), engine vs hand-written loop of its draw calls";
    frame.ours = "EngineFrame";
    frame.anchor = "HandWrittenFrame";
    frame.maxTimeRatio = 1.2;
    comparisons.push_back(frame);
    const int result = bench::runComparisons(argc, argv, comparisons);
    if (!gCpuPerSecond.empty()) {
        std::vector<double> v = gCpuPerSecond;
        std::sort(v.begin(), v.end());
        std::printf("Play page at 30 frames a second: the process's CPU %.3f s a second (median of %zu)\n",
                    v[v.size() / 2], v.size());
    }
    // what the two frames ask of GL, by kind (of the calls counted)
    std::printf("\nGL calls of one frame, engine / loop:");
    std::map<std::string, int> kinds = gEngineCalls;
    for (const auto& call : gLoopCalls) kinds[call.first];
    for (const auto& kind : kinds) {
        const auto loop = gLoopCalls.find(kind.first);
        std::printf(" %s %d/%d,", kind.first.c_str(), kind.second, loop == gLoopCalls.end() ? 0 : loop->second);
    }
    std::printf("\n");
    return result;
}
