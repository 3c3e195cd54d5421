// The speaker: square waves through Web Audio.  Browsers allow sound only
// after a user gesture, so the audio starts with the first key; before it,
// and in a page without audio, tones are silent (and still take their time).
Module.vocaSound = (() => {
  const VOLUME = 0.08;
  let ctx = null;
  const played = [];  // every tone asked for: {hertz, seconds, audible}

  function unlock() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      if (!ctx) ctx = new Context();
      if (ctx.state === 'suspended') ctx.resume();
    } catch (e) {
      ctx = null;
    }
  }

  function tone(hertz, startIn, seconds) {
    const audible = !!ctx && ctx.state === 'running';
    played.push({ hertz, seconds, audible });
    if (!audible) return;
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = 'square';
    osc.frequency.value = hertz;
    gain.gain.value = VOLUME;
    osc.connect(gain).connect(ctx.destination);
    const at = ctx.currentTime + Math.max(0, startIn);
    osc.start(at);
    osc.stop(at + seconds);
  }

  return { unlock, tone, played, context: () => ctx };
})();
