#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// The three Vorbis header packets at the start of an Ogg stream, read by
// libogg and libvorbis themselves before libsndfile is handed the stream.
// libsndfile 1.2.0 takes the comment and setup packets without looking at
// what libvorbis says of them, and its seek to a file's last frame then
// crashes inside libvorbis on a damaged setup packet (in pages of sound
// checksums); it also keeps the Vorbis state it allocates (5,784 bytes from
// vorbis_info_init) when reading the headers fails, with no handle to free it.
namespace OggVorbisHeaders
{
// Whether the stream, from its position, begins with an Ogg page's magic; it
// is left at its position.
bool startsAsOgg (juce::InputStream& input);

// False when the stream, from its position, is Ogg whose first packet is a
// Vorbis identification header and libvorbis refuses that packet, the comment
// or the setup packet, or cannot set up a decoder from the three; or when the
// three are not all there in whole pages from the stream's start (a byte to
// skip, a page of a bad checksum, a page missing between them). False as well
// for an Ogg stream whose first page cannot be read. True for anything else
// (other containers, other codecs in Ogg): libsndfile decides on those. The
// stream is left at its position.
bool soundOrNotVorbis (juce::InputStream& input);
} // namespace OggVorbisHeaders
} // namespace olv
