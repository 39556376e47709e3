#pragma once
// The one sender of usage statistics. A statistic is a name ("STAT_...") with an amount text
// and, for a few, extra form fields; the manager turns it into an unsigned request whose
// action is
//   ?cmd=stat<commonQuery>&event=<name, encoded>&amount=<amount, encoded>
// keeps the requests in a first-in-first-out queue of at most kMaxQueue, and sends them one
// at a time from the frame's update through the game-server client, which signs each one
// (Networking::signForm) and sends it to the statistics address.
//
// Pacing: a confirmed request (status 200) is followed by the next after kConfirmedWaitMs.
// Any other answer and a transport failure keep the request and send it again, unchanged
// (same action, same time stamp), first after kRetryWaitMs, then after twice the previous
// wait, up to kMaxRetryWaitMs. A request the server refuses with a 4xx status kMaxRefusals
// times is dropped with a log line, so that it does not hold back every later statistic.
//
// The request in flight has an identity of its own: the size limit never removes it (the
// oldest other request goes instead), and its answer removes only it. Each request runs
// under a deadline of its own (kRequestDeadline).
//
// The queue is kept in the writable folder's "statistics.xml" (an XML document, see
// printQueue, which the device keeps Base64-encoded), written through the device (which
// replaces files atomically): in the
// frame after a change, at most once every kSaveIntervalMs, at once while the application is
// in the background (closing), and at shutdown (saveQueue). The constructor loads it, under
// the same bound (of a file with more forms the newest kMaxQueue stay); a file
// over kMaxFileBytes or one that does not parse is kept aside (keepBadFileAside) and, when no
// copy of it could be made, is never overwritten in this run.
//
// Threads: sendStat may be called on any thread; the answers arrive on the HTTP worker
// thread; update, applicationClose and applicationResume run on the main thread. A lock
// guards the queue and the flags; update never blocks on it (it skips the frame when the
// lock is busy, but its countdown runs in every frame). The remaining wait is an atomic value,
// so no reset from the worker is lost to the countdown.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ofxHttpTypes.h"
#include "base/Mutex.h"

class Application;

class StatisticsManager : public ofxHttpEventListener {
public:
    static const char* const kFileName;  // "statistics.xml"
    static constexpr std::size_t kMaxQueue = 100;
    static constexpr double kConfirmedWaitMs = 300.0;
    static constexpr double kRetryWaitMs = 15000.0;
    static constexpr double kMaxRetryWaitMs = 3600000.0;
    static constexpr uint32_t kMaxRefusals = 3;
    static constexpr double kSaveIntervalMs = 1000.0;
    static constexpr std::chrono::milliseconds kRequestDeadline{15000};
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    // Hands a request on to be signed and sent; false when it was not sent.
    using Sender = std::function<bool(const ofxHttpForm&)>;

    // app: the settings, clock and game-server client of the common query and the sending
    // (may be null: the values it gives are then empty or 0 and nothing is sent). filePath:
    // where the queue is kept (empty: app's documentPath of kFileName, followed in every
    // update: when the player changes, the queue so far is written to the leaving player's
    // folder and the new player's own queue is read from theirs; without app, nowhere).
    // sender: empty uses app's Networking::signForm.
    explicit StatisticsManager(Application* app, std::string filePath = std::string(), Sender sender = Sender());
    ~StatisticsManager() override;
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    // Does nothing (the queue was loaded by the constructor).
    virtual void init();
    // Main thread, every frame: the countdown, then (when the lock is free) the next request
    // and a pending write of the file.
    virtual void update(double elapsedMs);
    // Completes the caller's record (method 0 becomes 1, the action, this listener) and
    // queues a copy of it.
    virtual void sendStat(const std::string& name, const std::string& amount, ofxHttpForm& form);
    virtual void sendStat(const std::string& name, const std::string& amount);
    // The application went to the background: "STAT_APPLICATION_CLOSE" with the commodity
    // amounts, and every later change of the queue is written at once, until applicationResume.
    virtual void applicationClose();
    virtual void applicationResume();

    // ofxHttpEventListener (HTTP worker thread): the outcome of the request in flight.
    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    // The thirteen fields every statistic carries, each "&key=value", in their order.
    std::string commonQuery() const;

    // Writes the queue now; false when it could not be written (or must not be).
    bool saveQueue();

    // --- the file format -------------------------------------------------------------------
    // The XML text of the forms: a root "Queue" holding one "Form" per record (attributes
    // "name" and "method"; children "IDs" of "ID", "Values" of "Val", "Action"), printed with
    // tab indentation; an empty text is an element without text.
    static std::string printQueue(const std::vector<ofxHttpForm>& forms);
    // The forms of a file's text (printQueue's XML, or its Base64 as the file holds it); false when the
    // text does not parse or has no root. Forms that are not statistics requests are skipped.
    static bool readQueue(const std::string& fileText, std::vector<ofxHttpForm>& out);

    // --- for tests and tools -----------------------------------------------------------------
    std::size_t queueSize() const;
    std::vector<ofxHttpForm> queuedForms() const;
    bool isRequestInFlight() const;
    double remainingWait() const { return wait_.load(); }
    bool isClosing() const;
    // Where the queue is kept now.
    std::string filePath() const;
    // The lock that guards the queue (a test holds it on another thread to see update skip).
    Mutex& queueLock() const { return lock_; }
    // The deadline of the requests queued from now on (kRequestDeadline by default).
    void setRequestDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

private:
    struct Entry {
        ofxHttpForm form;
        uint64_t id = 0;
        uint32_t failures = 0;  // answers other than 200 and transport failures in a row
        uint32_t refusals = 0;  // 4xx answers
    };

    void loadQueue();
    // Under lock_: drops the oldest requests (never the one in flight) until at most `bound`
    // are left; returns how many went.
    std::size_t dropOldestOverLocked(std::size_t bound);
    void queueChanged();
    // After a step taken under the lock: the file is rewritten while closing (closing_ as read
    // under that lock); otherwise a change of the queue is noted for the next save.
    void afterChange(bool closing, bool changed);
    void writeFile();
    // Under lock_: the entry of the request in flight, or end().
    std::deque<Entry>::iterator inFlightEntry();
    void followDocumentRoot();
    void failed(int status);
    void countDown(double elapsedMs);

    Application* app_;
    std::string filePath_;
    Sender sender_;
    std::chrono::milliseconds deadline_ = kRequestDeadline;

    mutable Mutex lock_;
    std::deque<Entry> queue_;     // oldest first
    uint64_t nextId_ = 1;
    uint64_t inFlight_ = 0;       // id of the request in flight; 0: none
    bool closing_ = false;
    std::atomic<double> wait_{0.0};

    Mutex writeLock_;                      // one writer at a time, newest snapshot last
    // where the queue is written: filePath_, or the app's document folder's file as the
    // frame's update last saw it (the current player's folder)
    mutable Mutex pathLock_;
    std::string currentPath_;
    std::atomic<bool> dirty_{false};
    double sinceSaveMs_ = kSaveIntervalMs;  // main thread
    bool mayWrite_ = true;                  // false when a bad file could not be kept aside
};
