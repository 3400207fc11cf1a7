/*
 * Turns the effect's binding records into table cells, and menu answers back into record fields. A
 * row index is also the parameter index. No record is cached: painting asks the effect for it each
 * time, so a repaint is enough to show a change. A click builds a menu for the cell's column; the
 * answer arrives later in a callback, which looks the record up again, checks the value against
 * the column and writes it.
 */
#include "widgets/MidiViewComponent.h"

#include "framework/MyArialFont.h"
#include "framework/MyEffect.h"

namespace olv
{
namespace
{
constexpr int tableInset = 8;
constexpr int minimumColumnWidth = 30;
constexpr int lastNumber = 127;

const char* typeText (uint32_t type)
{
    switch (type)
    {
        case MidiBinding::controlChange:
            return "Control Change";
        case MidiBinding::key:
            return "Keyboard";
        case MidiBinding::pitchWheel:
            return "Pitch Wheel";
        case MidiBinding::programChange:
            return "Program Change";
        default:
            return "-";
    }
}

// Pitch wheel and program change have no number here, so their number cell shows "-" and opens no
// menu.
bool hasNumber (uint32_t type)
{
    return type == MidiBinding::controlChange || type == MidiBinding::key;
}

// The controller of a control change, the key of a key binding.
uint32_t& numberField (MidiBinding& binding)
{
    return binding.type == MidiBinding::key ? binding.note : binding.number;
}
} // namespace

MidiViewComponent::MidiViewComponent (MyEffect* e)
    : effect (e)
    , table (std::make_unique<juce::TableListBox> ("midi table", this))
    , rowCount (e != nullptr ? e->getMyNumParameters() : 0)
{
    setWantsKeyboardFocus (false);

    auto& header = table->getHeader();
    const auto flags = juce::TableHeaderComponent::defaultFlags;
    // The IDs tell the columns apart, not the titles: the first and the last are both called
    // "Parameter". The -1 sets no maximum width.
    header.addColumn ("Parameter", parameterColumn, 150, minimumColumnWidth, -1, flags);
    header.addColumn ("Channel", channelColumn, 60, minimumColumnWidth, -1, flags);
    header.addColumn ("Controler", typeColumn, 100, minimumColumnWidth, -1, flags);
    header.addColumn ("Parameter", numberColumn, 70, minimumColumnWidth, -1, flags);

    table->setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    table->setOutlineThickness (1);
    table->setWantsKeyboardFocus (false);
    addAndMakeVisible (*table);
}

MidiViewComponent::~MidiViewComponent()
{
    // The table calls its model while it is taken down.
    table->setModel (nullptr);
}

void MidiViewComponent::resized()
{
    table->setBounds (getLocalBounds().reduced (tableInset));
}

void MidiViewComponent::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::lightgrey);
}

juce::String MidiViewComponent::getCellText (int row, int columnId) const
{
    const auto* binding = effect->getMidiBinding (row);
    if (binding == nullptr)
        return {};

    const bool bound = binding->type != MidiBinding::none;
    switch (columnId)
    {
        case parameterColumn:
            return effect->getIndexedParameterName (row);
        case channelColumn:
            return bound ? juce::String (binding->channel) : juce::String ("-");
        case typeColumn:
            return typeText (binding->type);
        case numberColumn:
            if (binding->type == MidiBinding::controlChange)
                return juce::String (binding->number);
            if (binding->type == MidiBinding::key)
                return juce::String (binding->note);
            return "-";
        default:
            return {};
    }
}

void MidiViewComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // JUCE may ask to paint a row past the last one, so a row without a record has to be expected
    // here.
    if (effect->getMidiBinding (row) == nullptr)
        return;

    g.setColour (juce::Colours::black);
    g.setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    g.drawText (getCellText (row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void MidiViewComponent::cellClicked (int row, int columnId, const juce::MouseEvent&)
{
    showColumnMenu (row, columnId);
}

void MidiViewComponent::showColumnMenu (int row, int columnId)
{
    const auto* binding = effect->getMidiBinding (row);
    if (binding == nullptr)
        return;

    const bool bound = binding->type != MidiBinding::none;
    AsyncDialogs::MenuRequest request;

    if (columnId == channelColumn)
    {
        // An unbound row still offers the channels but ticks none, just as its cell shows "-"
        // instead of the stored channel.
        for (int channel = 1; channel <= MidiLearn::maxChannel; ++channel)
            request.menu.addItem (itemIdOf (channel), juce::String (channel), true,
                                  bound && binding->channel == (uint32_t) channel);
        if (bound)
            request.itemThatMustBeVisible = itemIdOf ((int) binding->channel);
    }
    else if (columnId == typeColumn)
    {
        request.menu.addItem (itemIdOf (MidiBinding::none), "No Controler", true, ! bound);
        // Steps through the integer values from controlChange to programChange, so a type added
        // between them also needs a text in typeText, or it is listed as "-".
        for (uint32_t type = MidiBinding::controlChange; type <= MidiBinding::programChange; ++type)
            request.menu.addItem (itemIdOf ((int) type), typeText (type), true, binding->type == type);
    }
    else if (columnId == numberColumn && hasNumber (binding->type))
    {
        // numberField returns a writable reference, so it gets a copy; the record itself changes
        // only in applyChoice.
        auto copy = *binding;
        const int present = (int) numberField (copy);
        for (int number = 0; number <= lastNumber; ++number)
            request.menu.addItem (itemIdOf (number), juce::String (number), true, number == present);
        request.itemThatMustBeVisible = itemIdOf (present);
    }
    else
    {
        return;
    }

    // The answer comes after this method has returned, so the row and column are captured, not the
    // record pointer. Number 0 is item 1 and comes back as 0, while a dismissed menu answers with
    // ID 0 and changes nothing.
    dialogs.showMenu (std::move (request),
                      [this, row, columnId] (int result)
                      {
                          if (result != 0)
                              applyChoice (row, columnId, valueOfItem (result));
                      });
}

void MidiViewComponent::applyChoice (int row, int columnId, int value)
{
    // Looked up again: the record is the live one at the time of the answer.
    auto* binding = effect->getMidiBinding (row);
    if (binding == nullptr)
        return;

    // The type may have changed while the menu was open, so hasNumber is asked again: a number
    // picked for a control change is dropped if the row is a pitch wheel by now. Choosing a type
    // writes the type alone; channel, number and note stay stored.
    if (columnId == channelColumn && value >= 1 && value <= MidiLearn::maxChannel)
        binding->channel = (uint32_t) value;
    else if (columnId == typeColumn && value >= (int) MidiBinding::none && value <= (int) MidiBinding::programChange)
        binding->type = (uint32_t) value;
    else if (columnId == numberColumn && hasNumber (binding->type) && value >= 0 && value <= lastNumber)
        numberField (*binding) = (uint32_t) value;
    else
        return;

    table->repaint();
}
} // namespace olv
