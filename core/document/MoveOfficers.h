// Officers moved to another slot or swapped with another officer, with every reference among the
// file's records that points at them rewritten to their new numbers, so families and sworn
// siblings stay together. The records themselves travel whole: portrait, names and every byte
// no field names.
//
// A move is a swap with an unnamed slot: the empty slot's bytes take the officer's old place,
// and references to the empty slot's number follow them. So moving back gives the file byte for
// byte as it was.
#pragma once

#include "core/document/RecordsEdit.h"

namespace veltrane {

class CodeTables;

struct MoveResult : RecordsEdit
{
    // How many references (officer × reference field) were rewritten.
    int references = 0;
};

// The officer of slot `from` into the unnamed slot `to` (slots 1 … 150, isUnnamed). Refused with
// a message when `to` holds an officer (suggesting 交换), when `from` is unnamed and when the two
// are one slot. Throws std::invalid_argument for a slot outside 1 … 150.
MoveResult moveOfficer(const OfficerFile& image, int from, int to, const CodeTables& tables);

// The records of slots `a` and `b` exchanged, each officer's references following it. Refused
// with a message when the two are one slot. Throws std::invalid_argument for a slot outside
// 1 … 150.
MoveResult swapOfficers(const OfficerFile& image, int a, int b, const CodeTables& tables);

} // namespace veltrane
