// The page around the screen: the loading line, the focus, and the offer to
// start again when the program has ended.
Module.vocaEnded = exitCode => {
  Module.vocaExitCode = exitCode;
  const again = document.getElementById('again');
  if (again) again.hidden = false;
};
Module.setStatus = text => {
  const status = document.getElementById('status');
  if (status) status.textContent = text;
};
Module.print = text => console.log(text);
Module.printErr = text => console.warn(text);
window.addEventListener('load', () => {
  const again = document.getElementById('again');
  if (again) again.addEventListener('click', () => location.reload());
  const screen = document.getElementById('screen');
  if (screen) {
    screen.focus();
    // A click is a gesture too: the sound may start with it.
    screen.addEventListener('pointerdown', () => Module.vocaSound.unlock());
  }
});
