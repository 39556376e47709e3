#pragma once
// A value inside a range [min, max], the model of every progress bar. After each operation
// min <= max and min <= value <= max. valueChanged runs when a request differs from what was
// stored before it (a request beyond the range at a value already at that end still
// notifies, so a bar can react to every push against its end).
//
// Non-finite requests (NaN, infinities) are read as the current value, so the range and the
// value stay finite.
class ProgressBar {
public:
    ProgressBar() = default;
    virtual ~ProgressBar() = default;
    virtual void valueChanged() {}

    void setValue(double x);
    void setMax(double x);
    void setMin(double x);
    // 100 / (max - min) x (value - min) for a non-empty range, else 0.
    double percent() const;

    double getValue() const { return value_; }
    double getMin() const { return min_; }
    double getMax() const { return max_; }

protected:
    double min_ = 0;
    double max_ = 1;
    double value_ = 0;

private:
    void clampValue();
};
