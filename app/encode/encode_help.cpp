// SPDX-License-Identifier: MIT
#include "encode_help.h"

#include "orvelane/plan/byte_plan.h"

namespace orvelane::encode {

// Builds the whole help screen as one string from adjacent literals, which the language joins
// without adding anything between them, so each line carries its own \n. The defaults and limits
// quoted in it, such as AC-3 at 192 and 448 or the 99 % fill, are plain words rather than values
// read from the code that applies them, so a change there has to be repeated here. The bare
// percent sign means the text must be written out as it is and not used as a printf format. Option
// descriptions start after 29 characters, which leaves two spaces behind the longest option,
// --credits-length DURATION.
std::string encodeHelpText() {
  return "Usage: orvelane-encode --disc MB|NAME --container NAME [OPTION]... FILM...\n"
         "Plans the films onto the disc as orvelane-calc --container does, encodes each in two\n"
         "passes with the ffmpeg on PATH at the plan's bitrate, weighs what it made against the\n"
         "disc and runs the second pass again where the files are over it or fill less than 99 %,\n"
         "so that they fill it. The kept streams are copied, but the audio tracks encoded anew:\n"
         "for vob, each that a DVD's players do not take (AC-3, MPEG audio, LPCM and DTS are\n"
         "copied) is made AC-3; elsewhere those given --audio-codec ac3 or aac.\n"
         "\n"
         "  --disc MB|NAME             disc capacity in MB (1 MB = 1 MiB), or a disc name;\n"
         "                             required\n"
         "  --container NAME           mkv, mp4, ts, m2ts (Blu-ray H.264) or vob (a DVD's MPEG-2\n"
         "                             at 720x576 or 720x480); required\n"
         "  --map STREAMS              the streams kept, as ffmpeg's -map chooses them: a, a:N,\n"
         "                             s, s:N; may be given again (default: every audio stream)\n"
         "  --audio-codec CODEC        what the Nth kept audio track is made, given again for the\n"
         "                             next: ac3, aac or copy (default: copy; for vob, ac3 for\n"
         "                             a track its players do not take)\n"
         "  --audio-bitrate KBPS       the Nth encoded audio track's bitrate, given like\n"
         "                             --audio-codec (default: AC-3 192 for mono and stereo,\n"
         "                             448 for more channels; AAC 64 a channel; vob takes AC-3\n"
         "                             up to 448)\n"
         "  --credits-length DURATION  the last DURATION of each film are its credits, encoded\n"
         "                             with x264's zones at --credits-bitrate\n"
         "  --credits-bitrate KBPS     video bitrate for the credits\n"
         "  --min-video KBPS           the least video bitrate taken (default: 1)\n"
         "  --split                    the films onto as few discs as carry them, in their order:\n"
         "                             a folder for each disc, \"disc 1\" and on\n"
         "  -o, --output DIR           where the files go (default: the current folder); each\n"
         "                             film's is its own name with the container's extension\n"
         "  --force                    replace a file of that name; a film is never replaced\n"
         "  --preset NAME              x264's preset (default: medium)\n"
         "  --dry-run                  print the commands (ffmpeg's, and mkdir where a folder\n"
         "                             is to be made), shell-quoted, and run none\n"
         "  --quiet                    print nothing until the end\n"
         "  -h, --help                 show this help and exit\n"
         "  -V, --version              show the version and exit\n"
         "\n"
         "Each file is written under a hidden name beside its own and renamed when it is whole.\n"
         "Ctrl-C stops ffmpeg and removes what it left. For Linux.\n"
         "\n"
         "Exit status: 0 done; 1 the films do not fit, ffmpeg is missing or failed, or a film\n"
         "cannot be read; 2 bad usage.\n";
}

}  // namespace orvelane::encode
