-- Neovim's built-in client against mvatls: diagnostics of a broken line, completion,
-- hover and definition in a copy of the counter sample. Expected values are written out.
local mvatls, folder = os.getenv('MVATLS'), os.getenv('SAMPLE')
local failures = {}

local function say(text)
  io.stderr:write(text .. '\n')
end

local function check(what, got, expected)
  if not vim.deep_equal(got, expected) then
    table.insert(failures, what .. ': expected ' .. vim.inspect(expected) .. ', got ' .. vim.inspect(got))
  end
end

local function finish()
  if #failures == 0 then
    say('nvim: all checks passed')
    vim.cmd('qall!')
  else
    say(table.concat(failures, '\n'))
    vim.cmd('cquit 1')
  end
end

local function must(what, ok)
  if not ok then
    table.insert(failures, what)
    finish()
  end
end

-- Publications seen, and when the last one came.
local published, lastPublished = 0, 0
local publish = vim.lsp.handlers['textDocument/publishDiagnostics']
vim.lsp.handlers['textDocument/publishDiagnostics'] = function(err, result, ctx, cfg)
  published = published + 1
  lastPublished = vim.loop.hrtime()
  return publish(err, result, ctx, cfg)
end

-- The configuration of the README's section "Using another editor", with the program's path.
if vim.lsp.start then -- Neovim 0.8 and later
  vim.filetype.add({ extension = { src = 'mvat' } })
  vim.api.nvim_create_autocmd('FileType', {
    pattern = 'mvat',
    callback = function(args)
      local folder = vim.fs.dirname(vim.api.nvim_buf_get_name(args.buf))
      local project = vim.fn.glob(folder .. '/*.prj', false, true)[1] -- the root marker
      vim.lsp.start({
        name = 'mvatls',
        cmd = { mvatls },
        root_dir = project and vim.fs.dirname(project) or folder,
      })
    end,
  })
else -- Neovim 0.7
  vim.api.nvim_create_autocmd({ 'BufReadPost', 'BufNewFile' }, {
    pattern = '*.src',
    callback = function(args)
      local folder = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h')
      local project = vim.fn.glob(folder .. '/*.prj', false, true)[1] -- the root marker
      MvatlsClient = MvatlsClient or vim.lsp.start_client({
        name = 'mvatls',
        cmd = { mvatls },
        root_dir = project and vim.fn.fnamemodify(project, ':h') or folder,
      })
      vim.lsp.buf_attach_client(args.buf, MvatlsClient)
    end,
  })
end

vim.cmd('edit ' .. folder .. '/main.src')
local buf = vim.api.nvim_get_current_buf()
local client_id
must('the client did not start', vim.wait(10000, function()
  local clients = vim.lsp.get_clients and vim.lsp.get_clients({ bufnr = buf }) or vim.lsp.buf_get_clients(buf)
  for _, client in pairs(clients) do
    client_id = client.id
  end
  return client_id ~= nil
end, 10))
must('no diagnostics after opening', vim.wait(20000, function() return published > 0 end, 20))
check('diagnostics of the sample as shipped', vim.diagnostic.get(buf), {})

local uri = vim.uri_from_bufnr(buf)
local function request(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000)
  must(method .. ' was not answered', answers ~= nil and answers[client_id] ~= nil)
  local answer = answers[client_id]
  must(method .. ' failed: ' .. vim.inspect(answer.err), answer.err == nil)
  return answer.result
end
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end

-- A broken line: its error arrives as the compiler reports it.
local before = published
local changed = vim.loop.hrtime()
vim.api.nvim_buf_set_lines(buf, 5, 6, false, { '    LAPS = (' })
must('no diagnostics after breaking line 6',
  vim.wait(20000, function() return published > before and #vim.diagnostic.get(buf) > 0 end, 5))
say(string.format('nvim: didChange to publishDiagnostics: %.0f ms', (lastPublished - changed) / 1e6))
local diagnostics = {}
for _, d in ipairs(vim.diagnostic.get(buf)) do
  local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)
  table.insert(diagnostics, { lnum = d.lnum, severity = d.severity, code = code, message = d.message })
end
check('diagnostics of the broken line', diagnostics, {
  { lnum = 5, severity = vim.diagnostic.severity.ERROR, code = 1021,
    message = "The program line's syntax is invalid for this keyword." },
})

-- Mended, the error goes.
before = published
vim.api.nvim_buf_set_lines(buf, 5, 6, false, { '    LAPS = 0' })
must('the error stays after mending the line',
  vim.wait(20000, function() return published > before and #vim.diagnostic.get(buf) == 0 end, 5))

-- Completion after a hardware object's name: its properties.
vim.api.nvim_buf_set_lines(buf, 7, 7, false, { '    MEASURE.' })
local completion = request('textDocument/completion', at(7, 12))
local labels = {}
for _, item in ipairs(completion.items or completion) do
  table.insert(labels, item.label)
end
check('completion after MEASURE.', labels, { 'LEVEL', 'SMOOTHING', 'SOURCE' })
vim.api.nvim_buf_set_lines(buf, 7, 8, false, {})

-- Hover on a name of the project: its declaration first; on a keyword: its help.
local function hoverText(line, character)
  local hover = request('textDocument/hover', at(line, character))
  return hover and hover.contents and hover.contents.value or ''
end
check('hover on SECS', vim.split(hoverText(4, 5), '\n')[1], 'EXPORT NUMERIC SECS 1')
check('hover on WAIT', hoverText(7, 14),
  'WAIT  (command)\nCALL WAIT(milliseconds)\nPauses the process for the given number of milliseconds.')

-- Definition of a SUB in the other source.
local definition = request('textDocument/definition', at(8, 14))
check('definition of TICK', definition, {
  uri = vim.uri_from_fname(folder .. '/tick.src'),
  range = { start = { line = 1, character = 4 }, ['end'] = { line = 1, character = 8 } },
})

vim.lsp.stop_client(client_id)
finish()
