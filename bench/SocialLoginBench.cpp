// The social login's end on the main thread, beside the stop of its loopback listener that
// follows it (goal: the end takes a small part of a frame of 16 ms; the listener's stop waits
// for its accepting thread, up to a quarter of a second, which is why it runs aside):
//   BM_LoginEnd             a waiting login is cancelled: the frame's part (the listener is
//                           handed to a thread of its own)
//   BM_LoginEndAndStop      the same and the wait for the listener's stop (what the frame
//                           paid when the stop ran in it)
// Each login is opened outside the timing, with a browser that only notes the address. The
// comparison line sets the first against the second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchCompare.h"

#include "app/SocialHandler.h"
#include "desktop/TesselHTMLWindow.h"
#include "ofxHttpUtils.h"
#include "platform/linux/Launcher.h"

namespace {

class LoginBenchBrowser : public Launcher {
protected:
    bool launch(const std::string&) override { return true; }
};

// Hears the end of the login; never queued, so nothing deletes it.
class LoginBenchHandler : public SocialHandler {
public:
    void disconnect() override {}
};

std::unique_ptr<TesselHTMLWindow> loginBenchOpen(LoginBenchBrowser& browser, ofxHttpUtils& http,
                                                 LoginBenchHandler& handler) {
    TesselHTMLWindow::Options options;
    options.tokenAddress = "http://127.0.0.1:9/oauth/access_token";
    options.appId = "42";
    options.launcher = &browser;
    options.http = &http;
    auto login = std::make_unique<TesselHTMLWindow>("https://dialog.example/oauth?client_id=42", &handler,
                                                    "Facebook authentication", options);
    login->open();
    return login;
}

void loginBenchEnd(benchmark::State& state, bool waitForStop) {
    LoginBenchBrowser browser;
    ofxHttpUtils http;
    LoginBenchHandler handler;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TesselHTMLWindow> login = loginBenchOpen(browser, http, handler);
        state.ResumeTiming();
        login->cancel();
        if (waitForStop) TesselHTMLWindow::closeAll();
        state.PauseTiming();
        login.reset();
        TesselHTMLWindow::closeAll();
        state.ResumeTiming();
    }
}

void BM_LoginEnd(benchmark::State& state) { loginBenchEnd(state, false); }
void BM_LoginEndAndStop(benchmark::State& state) { loginBenchEnd(state, true); }

}  // namespace

// A fixed count of logins: each one's stop takes up to a quarter of a second outside the timing
// too, which Google Benchmark's own count (made from the timed part alone) would multiply into
// minutes per repetition
BENCHMARK(BM_LoginEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LoginEndAndStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    bench::Comparison end;
    end.label = "a social login's end in the frame vs the same with the wait for its listener's stop";
    end.ours = "BM_LoginEnd";
    end.anchor = "BM_LoginEndAndStop";
    return bench::runComparisons(argc, argv, {end});
}
