#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// The three Vorbis header packets at the start of an Ogg stream, looked for
// before libsndfile is handed the stream: libsndfile 1.2.0 keeps the Vorbis
// state it allocates (5,784 bytes from vorbis_info_init) when reading these
// headers fails, and returns no handle through which anything could free it.
// So a file cut inside its headers (the common damage) is refused here first.
namespace OggVorbisHeaders
{
// False when the stream, from its position, is Ogg whose first page cannot be
// read, or whose first logical stream is Vorbis and its identification,
// comment and setup packets are not all there in pages of sound checksums, or
// the identification packet is one libvorbis refuses. True for anything else
// (other containers, other codecs in Ogg): libsndfile decides on those. The
// stream is left at its position.
bool soundOrNotVorbis (juce::InputStream& input);
} // namespace OggVorbisHeaders
} // namespace olv
