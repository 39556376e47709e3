#pragma once
// Small services of the framework layer: time, formatting, conversions, splitting,
// data file paths and random numbers.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ofTypes.h"

// --- time -------------------------------------------------------------------------------
void ofSleepMillis(int ms);
unsigned ofGetSystemTime();          // millisecond timer, wraps at 2^32
void ofResetElapsedTimeCounter();
int ofGetElapsedTimeMillis();
float ofGetElapsedTimef();
int ofGetHours();
int ofGetMinutes();
int ofGetSeconds();
// The date: seconds since 1970 (UTC). Every place of the program that reads the date reads it
// here, so the test clock below sets it for all of them.
// Within a run the date never goes back: it is the machine's wall clock at the first reading,
// then moves on with the machine's steady timer, and goes forward to the wall clock whenever
// that lies further ahead (a clock put right, time spent asleep). A wall clock set back leaves
// the date where it was, and set forward again to where it was gives nothing more: every
// second the date moves on is a second that passed, or a second the wall clock went past
// anything the date had reached. Thread-safe.
int64_t ofGetUnixTime();
// The machine's clocks behind the date, in milliseconds: the wall clock (since 1970) and a
// steady timer that never goes back. Null restores the machine's own; either call starts the
// date again from the wall clock at its next reading (tests only).
using ofMachineMillis = int64_t (*)();
void ofSetMachineClocks(ofMachineMillis wallClock, ofMachineMillis steadyTimer);

// The test clock. Once switched on, the millisecond timer above no longer follows the machine's
// clock: it stands still within a frame and advances by exactly `stepMs` at each
// ofTickTestClock() (called by the window once before every frame's update), so everything that
// moves with time moves the same on a loaded machine as on an idle one. The date starts at
// `startDate` and moves with the timer; ofAdvanceTestDate() moves it on by whole seconds (a test
// reaching "three hours later"). Thread-safe.
void ofEnableTestClock(unsigned stepMs, int64_t startDate);
bool ofTestClockEnabled();
void ofTickTestClock();
void ofAdvanceTestDate(int64_t seconds);
// Frames counted by ofTickTestClock() since the test clock was switched on.
uint64_t ofTestClockFrames();
// Back to the machine's clock (tests only: the program keeps its clock for its whole run).
void ofDisableTestClock();

// --- formatting ---------------------------------------------------------------------------
// printf into a buffer: at most size - 1 characters and a terminating zero (nothing when
// size is 0); returns the length the whole output would have. A null format is empty.
int portableVsnprintf(char* buffer, std::size_t size, const char* format, va_list args);
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string ofVAArgsToString(const char* format, va_list args);

// --- web addresses ------------------------------------------------------------------------
// Keeps 0-9 A-Z a-z - . _ ~; every other byte becomes %XX (upper-case hex).
std::string urlEncode(const std::string& text);

// --- conversions --------------------------------------------------------------------------
// The leading number as "%d" / "%f" read it; 0 when there is none. Integers beyond int are
// clamped to its ends; "nan", "inf" and numbers beyond the float range read as 0.
int ofToInt(const std::string& text);
float ofToFloat(const std::string& text);
std::string ofToString(int value);
std::string ofToStringUnsigned(unsigned value);
std::string ofToStringPrecision(double value, int precision);
ofPoint ofToPoint(const std::string& text);
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters);

// --- data paths ---------------------------------------------------------------------------
bool ofFileExists(const std::string& path);
bool ofFindDataFile(std::string& path);
std::string ofToDataPath(std::string path, bool makeAbsolute = false);
void ofDisableDataPath();
// Turns data-root prefixing back on (tests only; the program turns it off once at set-up).
void ofEnableDataPath();

// --- random numbers (the 15-bit generator of base/Random.h) ------------------------------
// low + r * (high - low) / 32768; low when both are equal.
float ofRandom(float low, float high);
// r / 32768, in [0, 1).
float ofRandomuf();
void ofSeedRandom(unsigned seed);
// The seed of a run: the one given to ofSetRunSeed (the program's option), otherwise one
// taken from the timer, so that runs differ. A place that seeds a series of its own takes it
// from here, and a given seed makes every series of the run repeat.
void ofSetRunSeed(unsigned seed);
bool ofHasRunSeed();
unsigned ofGetRunSeed();
// Forgets the seed given (tests only).
void ofClearRunSeed();
