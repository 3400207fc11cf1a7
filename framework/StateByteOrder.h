#pragma once

#include "framework/SyncControl.h"
#include "framework/stateHeader.h"

#include <atomic>
#include <cstdint>

namespace olv
{
// Byte-order conversions of the records that Quillane and Tambrel store
// big-endian. The target machines are little-endian, so "to big" and "to host"
// are the same reversal; the conditional ones decide by content whether a record
// still is in big-endian order. MyEffect's static Swap* operations forward here.
namespace StateByteOrder
{
uint32_t swapLong (uint32_t v);
float swapFloat (float v);
double swapDouble (double v);

// A 32-bit word at four bytes, most significant first, whatever the machine.
void putBig32 (uint8_t* bytes, uint32_t v);
uint32_t getBig32 (const uint8_t* bytes);

void headerToBig (stateHeader& header);
// Swaps unless the magic already reads "Olv " in host order.
void headerToHost (stateHeader& header);

constexpr int superConfigSlots = 8;
void superConfigToBig (int* slots);
// Swaps unless every entry, read as unsigned, is below 17.
void superConfigToHost (int* slots);

void syncControlToBig (SyncControl* records, int n);
// Swaps the count and note words of each record that is out of range as read
// and in range swapped.
void syncControlToHost (SyncControl* records, int n);
} // namespace StateByteOrder

// Process-wide; Quillane's state readers clear it before and after reading.
extern std::atomic<bool> swapRTAS;
} // namespace olv
