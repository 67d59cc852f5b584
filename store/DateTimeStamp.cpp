#include "store/DateTimeStamp.h"

#include <cstdio>
#include <ctime>

#include "store/ByteOrder.h"
#include "store/FixedText.h"

void DateTimeStamp::clear() {
    date.fill('\0');
    time.fill('\0');
}

void DateTimeStamp::set(int year, int month, int day, int hours, int minutes, int seconds) {
    clear();
    // snprintf keeps each text inside its field even for out-of-range values.
    std::snprintf(date.data(), date.size(), "%4.4d/%2.2d/%2.2d", year, month, day);
    std::snprintf(time.data(), time.size(), "%2.2d:%2.2d:%2.2d", hours, minutes, seconds);
}

void DateTimeStamp::setNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string DateTimeStamp::dateText() const { return fixedText(date); }
std::string DateTimeStamp::timeText() const { return fixedText(time); }

void DateTimeStamp::readFrom(const std::uint8_t* bytes) {
    le::getBytes(bytes, date);
    le::getBytes(bytes + 11, time);
}

void DateTimeStamp::writeTo(std::uint8_t* bytes) const {
    le::putBytes(bytes, date);
    le::putBytes(bytes + 11, time);
}
