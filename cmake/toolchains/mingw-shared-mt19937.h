// Included first in every C++ file of a MinGW build (see CMakeLists.txt).
//
// GCC's interprocedural register allocation (-fipa-ra, on at -O2) lets a caller keep values in
// registers that the callee it sees does not touch. On PE targets it does so across COMDAT
// functions too, although the linker keeps only one of their copies: Qt's
// QRandomGenerator::_fillRange keeps a pointer in r9 across its own copy of
// std::mt19937::_M_gen_rand, and a copy from a program's code that uses r9 then makes
// QTemporaryDir write through a random pointer. So the program's code never makes a copy of
// its own and links Qt's (qrandom.cpp.obj, which every program pulls in through QTemporaryDir,
// QHash's seed and the like).
#pragma once

#include <random>

extern template void std::mt19937::_M_gen_rand();
