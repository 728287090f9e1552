// The game page tells the platform what it sees, one request a report
// (the platform prints each path): its viewport on load and on every
// change, its full screen, and, when X is let go, its viewport and every
// key it got since the last X (modifiers left out): 800x600.down.KeyR,up.KeyR
(function () {
  var report = function (what) { fetch('/api/report/' + what, { cache: 'no-store' }); };
  var size = function () { report('size.' + innerWidth + 'x' + innerHeight); };
  var keys = [];
  var modifiers = ['Shift', 'Control', 'Alt', 'Meta'];
  var note = function (kind) {
    return function (e) {
      if (modifiers.indexOf(e.key) >= 0) return;
      if (e.code === 'KeyX') {
        if (kind === 'up') { report('keys.' + innerWidth + 'x' + innerHeight + '.' + (keys.join(',') || 'none')); keys = []; }
        return;
      }
      keys.push(kind + '.' + e.code + (e.repeat ? '.repeat' : ''));
    };
  };
  addEventListener('keydown', note('down'), true);
  addEventListener('keyup', note('up'), true);
  addEventListener('resize', size);
  document.addEventListener('fullscreenchange', function () { report('fullscreen.' + (document.fullscreenElement ? 1 : 0)); });
  document.getElementById('full').addEventListener('click', function () {
    if (document.fullscreenElement) { document.exitFullscreen(); } else { document.documentElement.requestFullscreen(); }
  });
  size();
})();
