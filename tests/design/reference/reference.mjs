// Prints reference colours of the published material-color-utilities package as JSON.
// Usage: node reference.mjs '<request>' where the request is a JSON object with any of
//   "hct":     [[hue, chroma, tone], ...]        -> ARGB of Hct.from(hue, chroma, tone)
//   "cam":     [argb, ...]                       -> {hue, chroma, tone} of Hct.fromInt(argb)
//   "palette": [{"argb": n, "tones": [t, ...]}]  -> ARGB of TonalPalette.fromInt(n).tone(t)
// ARGB words are unsigned 32-bit integers.
import { Hct, TonalPalette } from '@material/material-color-utilities';

const request = JSON.parse(process.argv[2] ?? '{}');
const unsigned = (argb) => argb >>> 0;
const result = {};
if (request.hct) {
  result.hct = request.hct.map(([h, c, t]) => unsigned(Hct.from(h, c, t).toInt()));
}
if (request.cam) {
  result.cam = request.cam.map((argb) => {
    const hct = Hct.fromInt(argb | 0);
    return { hue: hct.hue, chroma: hct.chroma, tone: hct.tone };
  });
}
if (request.palette) {
  result.palette = request.palette.map(({ argb, tones }) => {
    const palette = TonalPalette.fromInt(argb | 0);
    return tones.map((t) => unsigned(palette.tone(t)));
  });
}
process.stdout.write(JSON.stringify(result) + '\n');
