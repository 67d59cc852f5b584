/*
 * Supplies the lower library's one function and includes nothing itself.
 */
#pragma once
inline int low() { return 0; }
