// The speaker: square waves through Web Audio.  Browsers allow sound only
// after a user gesture, so the audio starts with the first key; before it,
// and in a page without audio, tones are silent (and still take their time).
// A running audio context costs the processor even in silence, so it is
// suspended a while after the last tone ends and resumed for the next.
Module.vocaSound = (() => {
  const VOLUME = 0.08;
  const SUSPEND_AFTER_MS = 1000;
  let ctx = null, started = false, idleTimer = null;
  const played = [];  // every tone asked for: {hertz, seconds, audible}

  // Suspends the context once `ms` have passed with no tone asked for.
  function suspendAfter(ms) {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
    }, ms);
  }

  function unlock() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || started) return;
    try {
      if (!ctx) {
        ctx = new Context();
        ctx.onstatechange = () => {
          if (ctx.state !== 'running' || started) return;
          started = true;
          suspendAfter(SUSPEND_AFTER_MS);
        };
      }
      if (ctx.state === 'suspended') ctx.resume().catch(() => {});
      if (ctx.state === 'running') ctx.onstatechange();
    } catch (e) {
      ctx = null;
    }
  }

  function tone(hertz, startIn, seconds) {
    const audible = started && ctx.state !== 'closed';
    played.push({ hertz, seconds, audible });
    if (!audible) return;
    if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    osc.type = 'square';
    osc.frequency.value = hertz;
    gain.gain.value = VOLUME;
    osc.connect(gain).connect(ctx.destination);
    const at = ctx.currentTime + Math.max(0, startIn);
    osc.start(at);
    osc.stop(at + seconds);
    suspendAfter((Math.max(0, startIn) + seconds) * 1000 + SUSPEND_AFTER_MS);
  }

  return { unlock, tone, played, context: () => ctx };
})();
