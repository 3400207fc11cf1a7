#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/ValueConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{
// How far, in normalised value, a value may lie from its record's length and
// still be on it: rounding in floats and texts, far below any step a user makes.
constexpr float kOnSyncLength = 1.0e-6f;
} // namespace

//==============================================================================
// Tempo sync
//
// The framework works on the product's plain display texts: value to text, the
// leading number to ms through the unit operations, snap, and back through the
// product's parser. Every text here lives in a fixed buffer: the re-application
// runs on the audio thread.

SyncTempo MyEffect::getSyncTempo() const
{
    return { wholeNoteMs.load (relaxed), timeSigNumerator.load (relaxed), timeSigDenominator.load (relaxed) };
}

bool MyEffect::isSyncActive (int i) const
{
    if (! syncControls.contains (i))
        return false;

    const SyncControl record = syncControls.get (i);
    return record.able != 0 && record.on != 0;
}

void MyEffect::getPlainTextFromValue (int i, float v, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    char unitText[kDisplayTextSize] {};
    if (parameterTable.writeUnitText (i, v, unitText))
    {
        std::snprintf (text, (size_t) size, "%s", unitText);
        return;
    }

    // The product's text shows the plain value only while sync is off.
    const bool wasOn = syncControls.contains (i) && syncControls.get (i).on != 0;
    if (wasOn)
        syncControls.update (i, [] (SyncControl& r) { r.on = 0; });

    const auto plain = getIndexedParameterTextFromValue (i, v, kDisplayTextSize);

    if (wasOn)
        syncControls.update (i, [] (SyncControl& r) { r.on = 1; });

    plain.copyToUTF8 (text, (size_t) size);
}

float MyEffect::getValueFromPlainText (int i, const char* text)
{
    float v = 0.0f;
    if (parameterTable.readUnitText (i, text, &v))
        return Clip (0.0f, 1.0f, v);
    return getIndexedParameterValueFromText (i, juce::String::fromUTF8 (text != nullptr ? text : ""));
}

float MyEffect::readPlainNumber (int i, float v, bool& endless)
{
    char text[kDisplayTextSize] {};
    getPlainTextFromValue (i, v, text, kDisplayTextSize);
    text[kDisplayTextSize - 1] = 0;

    // A text beginning "--" stands for an endless time.
    endless = text[0] == '-' && text[1] == '-';

    double x = 0.0;
    if (! ReadLeadingNumber (text, &x) || std::isnan (x))
        x = 0.0;
    return (float) x;
}

bool MyEffect::SetSyncMode (int i, bool on)
{
    // The switch writes the program's record too: under the lock of its other writers.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return false;
    const bool switched = switchSyncMode (i, on);
    if (switched)
        mirrorSyncToProgram (i);
    // A product whose programs keep the records answers true for any i: the
    // call ran.
    return switched || programSyncRecords() != nullptr;
}

bool MyEffect::switchSyncMode (int i, bool on)
{
    if (! GetSyncAble (i))
        return false;

    if ((syncControls.get (i).on != 0) == on)
        return true;

    syncControls.update (i, [on] (SyncControl& r) { r.on = on ? 1 : 0; });

    // Switching on snaps the present value at once.
    setIndexedParameter (i, getIndexedParameter (i));
    return true;
}

float MyEffect::syncRecordValue (int i, const SyncControl& record, bool negative)
{
    float y = getSyncValueFromMs (i, SyncLengthMs (record, getSyncTempo()));
    if (isInHerz (i))
        y = std::abs (y) > 0.0001f ? 1.0f / y : 10000.0f; // the zero length has no period
    if (negative)
        y = -y;

    char text[kDisplayTextSize];
    FormatDisplayText (text, "%f", (double) y);
    return getValueFromPlainText (i, text);
}

void MyEffect::reapplySyncParameter (int i)
{
    // The length has no sign: keep the one of the value in place.
    bool endless = false;
    const bool negative = readPlainNumber (i, getIndexedParameter (i), endless) < 0.0f;

    const float v = syncRecordValue (i, syncControls.get (i), negative);
    if (std::isfinite (v))
        setIndexedParameter (i, Clip (0.0f, 1.0f, v));
}

void MyEffect::UpdateSyncParameters()
{
    if (! syncControls.exists())
        return;

    // Raised so that the values set here are not snapped again; a product loading a
    // program may have raised it already.
    const bool wasUpdating = syncUpdating.exchange (true, relaxed);

    for (int i = 0; i < syncControls.size(); ++i)
        if (isSyncActive (i))
            reapplySyncParameter (i);

    syncUpdating.store (wasUpdating, relaxed);
    updateEditor();
}

void MyEffect::UpdateSyncParameter (int i)
{
    if (! isSyncActive (i))
        return;

    const bool wasUpdating = syncUpdating.exchange (true, relaxed);
    reapplySyncParameter (i);
    syncUpdating.store (wasUpdating, relaxed);
}

float MyEffect::SearchSyncValue (int i, float v)
{
    const float snapped = snapSyncValue (i, v);
    mirrorSyncToProgram (i);
    return snapped;
}

void MyEffect::mirrorSyncToProgram (int i)
{
    if (SyncControl* records = programSyncRecords(); records != nullptr && syncControls.contains (i))
        StoreSyncSetting (syncControls.get (i), records[i]);
}

float MyEffect::snapSyncValue (int i, float v)
{
    if (! isSyncActive (i) || syncUpdating.load (relaxed) || ! std::isfinite (v))
        return v;

    bool endless = false;
    float x = readPlainNumber (i, v, endless);

    const bool herz = isInHerz (i);
    if (herz)
    {
        if (std::abs (x) > 0.0001f)
            x = 1.0f / x;
        else
            endless = true;
    }

    const bool negative = x < 0.0f;
    if (negative)
        x = -x;
    if (endless)
        x = 100000.0f;

    // A value on the length its record holds stays there: snapping down again
    // would step it one note value lower at every save and load, since its way
    // back through the product's texts rounds it a little short of the length.
    if (! endless)
    {
        const float held = syncRecordValue (i, syncControls.get (i), negative);
        if (std::isfinite (held) && std::abs (v - held) <= kOnSyncLength)
            return Clip (0.0f, 1.0f, held);
    }

    SyncControl length {};
    SnapSyncLength (getSyncMsFromValue (i, x), getSyncTempo(), length);
    syncControls.update (i,
                         [&length] (SyncControl& r)
                         {
                             r.count = length.count;
                             r.note = length.note;
                         });

    const float snapped = endless ? getValueFromPlainText (i, "--") : syncRecordValue (i, length, negative);
    return std::isfinite (snapped) ? Clip (0.0f, 1.0f, snapped) : v;
}

int MyEffect::GetNombreMax (int i)
{
    if (! GetSyncAble (i))
        return 1;

    bool endless = false;
    float x = readPlainNumber (i, getValueForMax (i), endless);
    if (endless)
        x = 100000.0f;
    if (isInHerz (i))
        x = std::abs (x) > 0.0001f ? 1.0f / x : 10000.0f;

    return SyncBarLimit (getSyncMsFromValue (i, x), getSyncTempo());
}

float MyEffect::getSyncMsFromValue (int, float v)
{
    return v * 1000.0f;
}
float MyEffect::getSyncValueFromMs (int, float ms)
{
    return ms / 1000.0f;
}
float MyEffect::getValueForMax (int)
{
    return 1.0f;
}
bool MyEffect::isInHerz (int)
{
    return false;
}

int MyEffect::GetSyncNombre (int i)
{
    return GetSyncAble (i) ? (int) syncControls.get (i).count : 1;
}

int MyEffect::GetSyncNote (int i)
{
    return GetSyncAble (i) ? (int) syncControls.get (i).note : 4;
}

bool MyEffect::GetSyncMode (int i)
{
    return isSyncActive (i);
}

bool MyEffect::GetSyncAble (int i)
{
    return syncControls.contains (i) && syncControls.get (i).able != 0;
}

void MyEffect::SetSyncNombre (int i, int count)
{
    // Out-of-range counts wrap past 101 and are repaired to 0, as from a program.
    if (syncControls.contains (i))
        syncControls.update (i, [count] (SyncControl& r) { r.count = (uint32_t) count; });
}

void MyEffect::SetSyncNote (int i, int note)
{
    if (syncControls.contains (i))
        syncControls.update (i, [note] (SyncControl& r) { r.note = (uint32_t) note; });
}

void MyEffect::ToggleSyncMode (int i)
{
    if (GetSyncAble (i))
        syncControls.update (i, [] (SyncControl& r) { r.on = r.on != 0 ? 0 : 1; });
}

void MyEffect::SyncToDelaiStr (int i, char* text)
{
    if (text == nullptr)
        return;

    text[0] = 0;
    if (! GetSyncAble (i))
        return;

    char name[16]; // "101 bars" at most
    SyncLengthName (syncControls.get (i), name, (int) sizeof (name));

    bool endless = false;
    const float plain = readPlainNumber (i, getIndexedParameter (i), endless);

    if (plain < 0.0f)
        std::snprintf (text, (size_t) kDisplayTextSize, "- %s", name);
    else if (endless)
        std::snprintf (text, (size_t) kDisplayTextSize, "--");
    else
        std::snprintf (text, (size_t) kDisplayTextSize, "%s", name);
}

void MyEffect::IncSync (int i)
{
    if (! GetSyncAble (i))
        return;

    if (syncControls.get (i).note != 0)
    {
        syncControls.update (i,
                             [] (SyncControl& r)
                             {
                                 r.count = 1;
                                 r.note = r.note > 0 ? r.note - 1 : 0;
                             });

        // A note value as long as a bar is shown as one bar.
        if (CheckForBar (i))
            syncControls.update (i, [] (SyncControl& r) { r.note = 0; });
    }
    else
    {
        const uint32_t limit = (uint32_t) GetNombreMax (i);
        syncControls.update (i, [limit] (SyncControl& r) { r.count = juce::jmin (r.count + 1, limit); });
    }

    UpdateSyncParameter (i);
}

void MyEffect::DecSync (int i)
{
    if (! GetSyncAble (i))
        return;

    const SyncControl record = syncControls.get (i);
    if (record.note != 0)
    {
        syncControls.update (i,
                             [] (SyncControl& r)
                             {
                                 if (r.note >= kMaxSyncNote)
                                 {
                                     r.count = 0; // the zero length
                                     r.note = kMaxSyncNote;
                                 }
                                 else
                                 {
                                     r.note = r.note + 1;
                                 }
                             });
    }
    else if (record.count <= 1)
    {
        // Below one bar: the longest note value shorter than a bar.
        syncControls.update (i, [] (SyncControl& r) { r.count = 1; });
        SetSyncNoteFromBar (i);
    }
    else
    {
        syncControls.update (i, [] (SyncControl& r) { r.count = r.count > 1 ? r.count - 1 : 1; });
    }

    UpdateSyncParameter (i);
}

void MyEffect::SetSyncNoteFromBar (int i)
{
    if (! syncControls.contains (i))
        return;

    const uint32_t note = SyncNoteBelowBar (getSyncTempo());
    if (note != 0)
        syncControls.update (i,
                             [note] (SyncControl& r)
                             {
                                 r.count = 1;
                                 r.note = note;
                             });
}

bool MyEffect::CheckForBar (int i)
{
    if (! syncControls.contains (i))
        return true;

    const SyncControl record = syncControls.get (i);
    const SyncTempo tempo = getSyncTempo();
    return record.note == 0 || SyncLengthMs (record, tempo) >= tempo.barMs();
}

void MyEffect::initSyncControl (SyncControl* table)
{
    if (! syncControls.exists())
        return;

    for (int i = 0; i < syncControls.size(); ++i)
    {
        if (table != nullptr)
            table[i] = kInitialSyncControl;
        else
            syncControls.set (i, kInitialSyncControl);
    }
}

void MyEffect::enableSyncControl (int i, SyncControl* table, bool able)
{
    if (! syncControls.contains (i))
        return;

    if (table != nullptr)
        table[i].able = able ? 1 : 0;
    else
        syncControls.update (i, [able] (SyncControl& r) { r.able = able ? 1 : 0; });
}

void MyEffect::copySyncControlFrom (const SyncControl* src)
{
    if (! syncControls.exists() || src == nullptr)
        return;

    // Records from programs and presets are repaired, not rejected.
    for (int i = 0; i < syncControls.size(); ++i)
        syncControls.set (i, src[i]);
}

void MyEffect::copySyncControlTo (SyncControl* dst)
{
    if (! syncControls.exists() || dst == nullptr)
        return;

    for (int i = 0; i < syncControls.size(); ++i)
        dst[i] = syncControls.get (i);
}
} // namespace olv
