/*
 * Plays a list of pictures read from XML, moving on by elapsed milliseconds and obeying "play" and
 * "stop" events. loadXml fills descriptions_ with paths and durations, a foreground loadTextures
 * turns them into frames_, prepare shows the first frame and starts listening, and update advances
 * current_. The two lists run in parallel, because releaseTextures returns each image by the path
 * at the same index. The periodic variant switches looping off and restarts one pass whenever a
 * random countdown runs out.
 */
#include "screens/AnimatedImage.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "base/Random.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

constexpr double kDefaultFrameMs = 100;

// NaN, infinity, zero and negative values all become 0, a frame that update leaves as soon as any
// time is pending.
double frameDuration(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

}  // namespace

AnimatedImage::AnimatedImage() = default;

AnimatedImage::~AnimatedImage() { stopListening(); }

// Returns milliseconds: "0.5" and "0.5s" give 500, "80ms" gives 80. Only an empty text takes the
// fallback; an unreadable number or unknown unit, as in "80 ms" with its space, gives 100.
double AnimatedImage::parseDuration(const std::string& text, double fallback) {
    if (text.empty()) return fallback;
    const char* start = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(start, &end);
    if (end == start) return kDefaultFrameMs;
    const std::string unit(end);
    if (unit.empty() || unit == "s") return static_cast<double>(value) * 1000.0;
    if (unit == "ms") return static_cast<double>(value);
    return kDefaultFrameMs;
}

void AnimatedImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    JImage::loadXml(basePath, element);
    if (!element) return;
    // Cleared so that loading again does not add the names twice.
    eventNames_.clear();
    splitString(eventNames_, getXmlAttribute(element, "events", ""), ",", true);
    if (frame_.width == 0 && frame_.height == 0) {
        autoSize_ = true;
        fitToImage(false);
    }
    double fallback = parseDuration(getXmlAttribute(element, "duration", ""), kDefaultFrameMs);
    // "fps" wins over the element's "duration": 25 gives 40 ms. A value of 0 divides to infinity,
    // which frameDuration turns into 0.
    if (element->Attribute("fps")) {
        const float fps = getXmlAttributeFloat(element, "fps", 0);
        fallback = 1000.0 / static_cast<double>(fps);
    }
    fallback = frameDuration(fallback);
    loop_ = getXmlAttributeInt(element, "loop", 1) != 0;
    playing_ = getXmlAttributeInt(element, "stopped", 0) == 0;
    descriptions_.clear();
    for (TiXmlElement* f = element->FirstChildElement("Frame"); f; f = f->NextSiblingElement("Frame")) {
        const char* image = f->Attribute("image");
        if (!image) continue;
        const std::string path = resolveImagePath(basePath, image);
        // A Frame's own "duration" overrides the fallback taken from the element.
        const double duration = frameDuration(parseDuration(getXmlAttribute(f, "duration", ""), fallback));
        descriptions_.emplace_back(path, duration);
    }
}

void AnimatedImage::loadTextures(bool inBackground) {
    JImage::loadTextures(inBackground);
    frames_.clear();
    current_ = 0;
    setImage(nullptr);
    ImageManager* images = imageManager();
    for (const std::pair<std::string, double>& description : descriptions_) {
        // In the background the files are only queued: no frame is built and no reference taken,
        // so a foreground call must follow before anything can play.
        if (inBackground) {
            if (images && images->getLoaderThread() && !description.first.empty())
                images->getLoaderThread()->enqueue(description.first);
            continue;
        }
        Frame frame;
        // A picture that fails to load still makes a frame, which keeps the indices in step with
        // descriptions_ and the timing intact.
        frame.image = images && !description.first.empty() ? images->getImage(description.first) : nullptr;
        frame.duration = description.second;
        frames_.push_back(frame);
    }
    // One past the end means that no frame is chosen yet; prepare or update sets it to 0.
    current_ = frames_.size();
    elapsed_ = 0;
}

void AnimatedImage::releaseTextures() {
    // Paths come from descriptions_, so textures must be released before loadXml replaces that
    // list.
    ImageManager* images = imageManager();
    // what loadTextures acquired goes back, once each
    for (std::size_t i = 0; i < frames_.size() && i < descriptions_.size(); ++i)
        if (frames_[i].image && images) images->releaseImage(descriptions_[i].first);
    frames_.clear();
    current_ = 0;
    setImage(nullptr);
    JImage::releaseTextures();
}

void AnimatedImage::showCurrent() { setImage(current_ < frames_.size() ? frames_[current_].image : nullptr); }

void AnimatedImage::prepare() {
    const Watch self = watch();
    JImage::prepare();
    if (!self) return;
    if (!frames_.empty()) {
        current_ = 0;
        showCurrent();
    }
    for (const std::string& name : eventNames_) EventDispatcher::instance().addListener(name, this);
}

void AnimatedImage::deactivate() {
    // Asks first whether the dispatcher exists, so a late deactivate does not reach for one that
    // is gone.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    JImage::deactivate();
}

void AnimatedImage::restart() {
    // Pending time is dropped too, so the first frame gets its full duration.
    elapsed_ = 0;
    current_ = 0;
    showCurrent();
    playing_ = true;
}

void AnimatedImage::setFrame(int index) {
    // An index out of range changes nothing. A valid one leaves elapsed_ alone, so the chosen
    // frame may show for less than its full time.
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return;
    current_ = static_cast<std::size_t>(index);
    showCurrent();
}

void AnimatedImage::update(double& elapsed) {
    const Watch self = watch();
    JImage::update(elapsed);
    if (!self) return;
    if (frames_.empty()) {
        setImage(nullptr);
        return;
    }
    if (!playing_) return;
    if (current_ >= frames_.size()) current_ = 0;
    // elapsed_ is the time spent since the current frame began; a negative or non-finite step adds
    // nothing.
    elapsed_ += std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0;
    if (loop_) {
        double pass = 0;
        for (const Frame& frame : frames_) pass += frame.duration;
        // whole passes are dropped while more than one pass is left: each returns to the
        // current frame, and a frame shows while its elapsed time is at most its duration, so
        // the rest lies in (0, pass] (a remainder of 0 would stop a pass too early)
        if (pass > 0 && elapsed_ > pass) {
            // With a pass of 300 ms, 650 gives ceil(2.17) - 1 = 2 passes dropped and 50 left;
            // exactly 600 drops one pass and leaves 300.
            double rest = elapsed_ - (std::ceil(elapsed_ / pass) - 1) * pass;
            if (!(rest > 0)) rest += pass;   // rounding of a non-exact duration
            if (rest > pass) rest = pass;
            elapsed_ = rest;
        }
    }
    std::size_t steps = 0;
    // With frames of 100 ms and 250 pending at frame 0, frame 1 is reached with 150 and frame 2
    // with 50, where it stays. The step count ends the loop when every duration is 0.
    while (frames_[current_].duration < elapsed_) {
        if (steps++ >= frames_.size()) {
            // the frames of a whole pass took no time: the rest of the time is dropped
            elapsed_ = 0;
            break;
        }
        elapsed_ -= frames_[current_].duration;
        ++current_;
        if (current_ >= frames_.size()) {
            if (loop_) {
                current_ = 0;
            } else {
                // A single pass ends resting on its last frame. A plain "play" afterwards resumes
                // there, so restart or setFrame is needed to see the pass again.
                playing_ = false;
                current_ = frames_.size() - 1;
                showCurrent();
                break;
            }
        }
        showCurrent();
    }
}

bool AnimatedImage::onEvent(Event* event) {
    if (!event) return false;
    // An event without a payload means a plain "play".
    std::string command = "play";
    bool force = false;
    if (JEvent* json = dynamic_cast<JEvent*>(event)) {
        JsonDocument* document = json->document();
        command = document ? document->getMember("cmd").asString() : std::string();
        force = document && document->getMember("force").asBoolOr(false);
    } else if (event->kind() == Event::Kind::StringList) {
        // A copy, because the command is erased from it below while the event's own list must stay
        // whole for other listeners.
        std::vector<std::string> list = *event->stringList();
        // Removing the command brings the option to the front: {"play", "force"} restarts,
        // {"stop"} stops. A lone "force" is read as the command and does nothing.
        if (!list.empty() && !list.front().empty()) {
            command = list.front();
            list.erase(list.begin());
        }
        force = !list.empty() && list.front() == "force";
    } else if (event->kind() != Event::Kind::None) {
        return false;  // a payload of another kind is not meant for an animation
    }
    if (command == "play") {
        if (force)
            restart();
        else
            playing_ = true;
    } else if (command == "stop") {
        playing_ = false;
    }
    // Not consumed, so one event can drive several animations.
    return false;
}

// --- PeriodicAnimatedImage ----------------------------------------------------------------------

PeriodicAnimatedImage::PeriodicAnimatedImage() = default;

PeriodicAnimatedImage::~PeriodicAnimatedImage() { stopListening(); }

void PeriodicAnimatedImage::loadXml(const std::string& basePath, TiXmlElement* element) {
    AnimatedImage::loadXml(basePath, element);
    if (!element || !element->Attribute("period")) return;
    const std::string text = element->Attribute("period");
    // "5,2" means 5 seconds give or take 2. "5" alone uses the number for both, so the wait lies
    // between 0 and 10 seconds.
    const std::string::size_type comma = text.find(',');
    const float first = static_cast<float>(std::atof(text.substr(0, comma).c_str()));
    const float second = comma == std::string::npos ? first : static_cast<float>(std::atof(text.substr(comma + 1).c_str()));
    period_ = std::isfinite(first) ? first : 0;
    spread_ = std::isfinite(second) ? second : 0;
    // Overrides the "loop" and "stopped" values read by the base class: each countdown plays a
    // single pass.
    loop_ = false;
    playing_ = false;
}

double PeriodicAnimatedImage::drawCountdown() const {
    const double low = static_cast<double>(period_) - spread_;
    const double high = static_cast<double>(period_) + spread_;
    // With period 5 and spread 2, low is 3 and high is 7; a random number of 16384 gives 3 + 16384
    // * 4 / 32768 = 5, returned as 5000 ms.
    const double value = low + static_cast<double>(qzRand()) * (high - low) / 32768.0;
    return std::isfinite(value) ? value * 1000.0 : 0;
}

void PeriodicAnimatedImage::prepare() {
    const Watch self = watch();
    AnimatedImage::prepare();
    if (!self) return;
    countdown_ = drawCountdown();
    // The base class has shown the first frame, which stands still until the first countdown runs
    // out.
    playing_ = false;
}

void PeriodicAnimatedImage::update(double& elapsed) {
    const double step = std::isfinite(elapsed) ? elapsed : 0;
    // At 0 or above the countdown is waiting; below 0 it marks a pass under way and is not lowered
    // further.
    if (countdown_ >= 0) {
        countdown_ -= step;
        if (countdown_ < 0) restart();
    }
    // The pass has ended, so a new wait is drawn. A negative draw, possible when the spread
    // exceeds the period, is drawn again at the next update.
    if (countdown_ < 0 && !playing_) countdown_ = drawCountdown();
    AnimatedImage::update(elapsed);
}
