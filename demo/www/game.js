// A small canvas game: steer the ship with the arrow keys or the mouse,
// collect the gold stars and avoid the rocks.
(function () {
  var canvas = document.getElementById('game');
  var ctx = canvas.getContext('2d');
  var params = new URLSearchParams(location.search);
  document.getElementById('player').textContent = '玩家：' + (params.get('account') || '游客');

  var state, keys = {}, last = 0;
  var sky = [];
  for (var i = 0; i < 160; i++) sky.push({ x: Math.random(), y: Math.random(), s: Math.random() * 1.6 + 0.3 });

  function reset() {
    state = { x: 0.5, y: 0.8, score: 0, lives: 3, items: [], spawn: 0, over: false };
    show();
  }
  function show() {
    document.getElementById('score').textContent = state.score;
    document.getElementById('lives').textContent = state.lives;
  }
  function resize() { canvas.width = canvas.clientWidth; canvas.height = canvas.clientHeight; }
  window.addEventListener('resize', resize);
  window.addEventListener('keydown', function (e) { keys[e.key] = true; });
  window.addEventListener('keyup', function (e) { keys[e.key] = false; });
  canvas.addEventListener('mousemove', function (e) {
    state.x = e.offsetX / canvas.width; state.y = e.offsetY / canvas.height;
  });

  function step(dt) {
    if (state.over) return;
    var v = 0.6 * dt;
    if (keys.ArrowLeft) state.x -= v; if (keys.ArrowRight) state.x += v;
    if (keys.ArrowUp) state.y -= v; if (keys.ArrowDown) state.y += v;
    state.x = Math.min(0.98, Math.max(0.02, state.x)); state.y = Math.min(0.96, Math.max(0.05, state.y));
    state.spawn -= dt;
    if (state.spawn <= 0) {
      state.spawn = 0.35;
      state.items.push({ x: Math.random(), y: -0.05, gold: Math.random() < 0.35, v: 0.15 + Math.random() * 0.25 });
    }
    var aspect = canvas.width / Math.max(1, canvas.height);
    state.items = state.items.filter(function (it) {
      it.y += it.v * dt;
      var dx = (it.x - state.x) * aspect, dy = it.y - state.y;
      if (dx * dx + dy * dy < 0.0025) {
        if (it.gold) state.score += 10; else if (--state.lives <= 0) state.over = true;
        show();
        return false;
      }
      return it.y < 1.1;
    });
  }

  function draw(t) {
    var w = canvas.width, h = canvas.height;
    var g = ctx.createLinearGradient(0, 0, 0, h);
    g.addColorStop(0, '#0b1030'); g.addColorStop(1, '#1b0f2e');
    ctx.fillStyle = g; ctx.fillRect(0, 0, w, h);
    sky.forEach(function (s) {
      ctx.fillStyle = 'rgba(255,255,255,' + (0.4 + 0.4 * Math.sin(t / 600 + s.x * 40)) + ')';
      ctx.fillRect(s.x * w, (s.y + t / 60000 * s.s) % 1 * h, s.s, s.s);
    });
    state.items.forEach(function (it) {
      ctx.beginPath();
      ctx.fillStyle = it.gold ? '#ffd34d' : '#8a7f78';
      ctx.arc(it.x * w, it.y * h, it.gold ? 8 : 14, 0, Math.PI * 2); ctx.fill();
    });
    var x = state.x * w, y = state.y * h;
    ctx.fillStyle = '#4dd2ff';
    ctx.beginPath(); ctx.moveTo(x, y - 18); ctx.lineTo(x - 12, y + 14); ctx.lineTo(x + 12, y + 14); ctx.closePath(); ctx.fill();
    ctx.fillStyle = '#ff8a3d'; ctx.fillRect(x - 4, y + 14, 8, 6 + 4 * Math.random());
    if (state.over) {
      ctx.fillStyle = 'rgba(0,0,0,0.55)'; ctx.fillRect(0, 0, w, h);
      ctx.fillStyle = '#fff'; ctx.font = '28px sans-serif'; ctx.textAlign = 'center';
      ctx.fillText('游戏结束  得分 ' + state.score, w / 2, h / 2);
    }
  }

  function frame(t) {
    var dt = Math.min(0.05, (t - last) / 1000 || 0); last = t;
    step(dt); draw(t);
    requestAnimationFrame(frame);
  }

  document.getElementById('reload').addEventListener('click', function () {
    if (typeof qvewin !== 'undefined') qvewin.refresh(); else location.reload();
  });
  document.getElementById('ask').addEventListener('click', function () {
    // MB_YESNO | MB_ICONQUESTION; IDYES is 6.
    var answer = typeof qvewin !== 'undefined'
      ? qvewin.showMessageDialog('要放弃本局并开始新的一局吗？', '星海远征', 0x24)
      : (confirm('要放弃本局并开始新的一局吗？') ? 6 : 7);
    document.getElementById('answer').textContent = '对话框结果：' + answer;
    if (answer === 6) reset();
  });

  resize(); reset(); requestAnimationFrame(frame);
})();
