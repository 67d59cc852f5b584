#pragma once
// The pauses of the editor link (between connection tries, before a print
// series), replaceable so that tests do not wait.

class Sleeper {
public:
    virtual ~Sleeper();
    virtual void sleepMs(int ms);

    // The sleeper the editor link uses unless given another.
    static Sleeper& system();
};
