/*
 * Fills, reads and stores a stamp whose two texts are its only state. Setting formats numbers into
 * the fields, toLocalTime parses them back and checks them, and readFrom and writeTo move the raw
 * field bytes without checking them. A stamp read from a file may therefore hold any text until
 * toLocalTime is asked.
 */
#include "store/DateTimeStamp.h"

#include <cstdio>
#include <ctime>

#include "common/FixedText.h"
#include "platform/ByteOrder.h"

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

bool DateTimeStamp::toLocalTime(std::time_t& when) const {
    if (!isSet()) return false;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(dateText().c_str(), "%d/%d/%d", &y, &mo, &d) != 3) return false;
    const std::string t = timeText();
    // An empty time text counts as midnight; a text that is there must give all three numbers.
    if (!t.empty() && std::sscanf(t.c_str(), "%d:%d:%d", &h, &mi, &s) != 3) return false;
    if (y < 1970 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    std::tm local{};
    local.tm_year = y - 1900;
    local.tm_mon = mo - 1;
    local.tm_mday = d;
    local.tm_hour = h;
    local.tm_min = mi;
    local.tm_sec = s;
    // A negative value lets mktime decide whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t made = std::mktime(&local);
    // A day past the month's end comes back as another date.
    if (made == static_cast<std::time_t>(-1) || local.tm_mday != d || local.tm_mon != mo - 1) return false;
    when = made;
    return true;
}

std::string DateTimeStamp::dateText() const { return fixedText(date); }
std::string DateTimeStamp::timeText() const { return fixedText(time); }

void DateTimeStamp::readFrom(const std::uint8_t* bytes) {
    le::getBytes(bytes, date);
    // The time follows the ten date characters and their NUL.
    le::getBytes(bytes + 11, time);
}

void DateTimeStamp::writeTo(std::uint8_t* bytes) const {
    le::putBytes(bytes, date);
    le::putBytes(bytes + 11, time);
}
